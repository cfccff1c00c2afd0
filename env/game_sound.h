#pragma once
#include "platform/core/node.h"
#include "platform/core/object.h"

namespace com::quorbel::adv {

// An empty sound component; nothing sets its instance.
class GameSound : public plat::Component {
public:
    static inline plat::Weak<GameSound> instance;
    void awake() override {}
    void update() override {}
};

class 透明_bg304_door {};

}  // namespace com::quorbel::adv
