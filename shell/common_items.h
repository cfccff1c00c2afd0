#pragma once
#include <array>

#include "framework/scene_object.h"
#include "framework/views.h"
#include "platform/core/node.h"
#include "platform/core/object.h"

class manyItemBox;

// The pick-up handlers of the twelve common items.
class commonItems : public plat::Component {
public:
    struct Pickup {
        const char* object;    // the scene object tapped, and the handler's name after onTap
        const char* itemId;    // item id and close-up view
        const char* stateKey;  // flag set on pick-up
    };
    // In binding order.
    static const std::array<Pickup, 12> kPickups;
    // Every common item shows the same picture.
    static constexpr const char* kPicture = "Images/Stage/01_diner/itm_sponge";

    // What the pick-ups use of the shell base.
    struct ShellBase {
        plat::Weak<manyItemBox> itembox;
        plat::Weak<com::quorbel::adv::GameViewsForFront> UpViews;
    };
    ShellBase 基礎;
    // The one created last.
    static plat::Weak<commonItems> instance;

    void awake() override;

    // Takes the shell base's item box and close-up views, then binds the twelve pick-ups.
    template <class Base>
    void アイテム初期設定(Base& g) {
        基礎 = ShellBase{g.itembox, g.UpViews};
        bindPickups();
    }
    void bindPickups();
    // The pick-up of one item: the handler onTap followed by the item's object name.
    void onTap(const Pickup& item);
};
