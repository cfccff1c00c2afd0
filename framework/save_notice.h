#pragma once
#include "platform/core/node.h"

namespace com::quorbel::adv {

// Shows its first child while the game state cannot be saved (a full disk), so a player knows
// that progress made now is not kept; hides it again once a save goes through.
class SaveNotice : public plat::Component {
public:
    void awake() override;
    // Every live notice shows or hides its child.
    static void showAll(bool shown);

private:
    void show(bool shown);
};

}  // namespace com::quorbel::adv
