#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/ui.h"

namespace com::quorbel::adv::ui {

class ItemBox;

// One cell of the item box: two frames (selected, normal) and the item's picture.
class ItemBoxCell : public plat::Component {
public:
    plat::Weak<ItemBox> アイテムボックス全体;
    plat::Weak<plat::Button> アイテムボタン;
    plat::Weak<plat::Image> 枠選択状態;
    plat::Weak<plat::Image> 枠通常;
    std::string アイテム画像パス;
    plat::Weak<plat::Image> アイテム画像;
    std::string アイテム名;
    bool _選択状態 = false;

    // Takes its item box from its parent, its button from itself and its images from its
    // children "枠選択状態", "枠通常" and "アイテム画像"; starts unselected.
    void awake() override;

    bool 選択状態() const { return _選択状態; }
    bool get選択状態() const { return _選択状態; }
    // Shows the selected frame when true, the normal frame otherwise.
    void set選択状態(bool value);

    // An absent name or path changes nothing; the selected flag is kept.
    void アイテムセット(std::string_view name, std::string_view imgpath);
    void アイテム削除();
    bool empty() const { return アイテム名.empty(); }
    void onClickアイテムボタン();

    std::string ToString() const;
    std::string toString() const override { return ToString(); }
};

// The bar of item cells: the items the player carries, newest first, at most one selected.
class ItemBox : public plat::Component {
public:
    using Kicker = std::function<void(const std::string&)>;

    // The cells in display order, from the item box's children; their number is the capacity.
    std::vector<plat::Weak<ItemBoxCell>> boxCells;
    std::map<std::string, plat::Weak<ItemBoxCell>, std::less<>> 割当表;
    std::string 選択中アイテム名;
    // The selected item was tapped again.
    Kicker onShowCallKicker;
    // An item became selected.
    Kicker onSelectKicker;

    // The item box (or derived) on the active object of that name; no cache.
    static ItemBox* Find(std::string_view objname);

    void awake() override;
    // Takes the ItemBoxCell components of the node's children, in order, as the cells.
    void collectCells();

    virtual void setitem(std::string_view itemname, std::string_view imgpath);
    virtual void deleteitem(std::string_view itemname);
    virtual void onClick(ItemBoxCell* c);

    std::string get選択中() const { return 選択中アイテム名; }
    bool is選択中(std::string_view itemname);
    void 全選択解除();
    void onShowCall(Kicker value) { onShowCallKicker = std::move(value); }
    void onSelect(Kicker value) { onSelectKicker = std::move(value); }
    // The kicker starts the step sequence value(id) on the item box.
    void onShowCallCoroutine(std::function<plat::Routine(std::string)> value);
    void onSelectCoroutine(std::function<plat::Routine(std::string)> value);

    // The live cells, in order; a cell that has died is dropped with its item.
    std::vector<ItemBoxCell*> cells();
    // The item ids in display order.
    std::vector<std::string> items();

private:
    Kicker startOnBox(std::function<plat::Routine(std::string)> value);
};

}  // namespace com::quorbel::adv::ui
