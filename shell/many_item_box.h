#pragma once
#include <string_view>

#include "framework/item_box.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"

// The item box of every stage: one long row of cells shown six at a time; two arrows slide
// the row by a page.
class manyItemBox : public com::quorbel::adv::ui::ItemBox {
public:
    static constexpr int kCellsPerPage = 6;
    static constexpr int kLastPage = 2;
    // The slide is counted in frames at the frame rate the game runs at.
    static constexpr float kSlideFramesPerSecond = 24.0f;
    static constexpr float kSlideSeconds = 0.5f;

    int アイテムpos = 0;
    // In the layout units of the item box's parent; scene data may override both to match
    // its cell layout.
    int アイテム6個幅 = 527;
    int アイテム初期位置 = -263;

    void configure(plat::Fields& f) override;
    void start() override;

    void setitem(std::string_view itemname, std::string_view imgpath) override;
    void deleteitem(std::string_view itemname) override;

    // Switches the two arrows on or off for the current page and the held items.
    void ボタン再描画();
    void アイテム右スライド();
    void アイテム左スライド();
    // Slides the box to the current page, one step a frame.
    plat::Routine アイテム移動(float time);

private:
    void startSlide();
};
