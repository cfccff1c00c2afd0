/*
 * Shows items in a row of cells, newest first, and turns taps into selection and handler calls.
 * The box keeps filled cells together at the front: setitem shifts items back by one and fills the
 * first cell, and deleteitem closes the gap. 割当表 maps each item id to its cell and must follow
 * each move, while 選択中アイテム名 holds the selected id and so stays valid when items shift. A cell
 * passes its tap to the box, which selects the item or, if it is already selected, calls the show
 * handler.
 */
#include "framework/item_box.h"

#include <algorithm>
#include <exception>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace com::quorbel::adv::ui {
namespace {

plat::Image* childImage(const plat::Node& cell, std::string_view name) {
    plat::Node* n = cell.child(name);
    plat::Image* img = n ? n->getComponent<plat::Image>() : nullptr;
    if (!img) plat::Log::error("item box cell without the image \"" + std::string(name) + "\": " + cell.path());
    return img;
}

// Moves the item of `from` into the empty cell `to`, with its selection.
void moveItem(ItemBox& box, ItemBoxCell& from, ItemBoxCell& to) {
    const std::string id = from.アイテム名, path = from.アイテム画像パス;
    const bool selected = from.選択状態();
    to.アイテム削除();
    to.アイテムセット(id, path);
    to.set選択状態(selected);
    box.割当表.insert_or_assign(id, plat::Weak<ItemBoxCell>(&to));
}

}  // namespace

void ItemBoxCell::awake() {
    plat::Node* parent = node().parent();
    // Only the direct parent is looked at, so a cell must be an immediate child of its box.
    アイテムボックス全体 = parent ? parent->getComponent<ItemBox>() : nullptr;
    if (!アイテムボックス全体) plat::Log::error("item box cell without an item box on its parent: " + node().path());
    アイテムボタン = getComponent<plat::Button>();
    枠選択状態 = childImage(node(), "枠選択状態");
    枠通常 = childImage(node(), "枠通常");
    アイテム画像 = childImage(node(), "アイテム画像");
    // Runs after the images are looked up, since it switches the two frames to their unselected
    // look.
    set選択状態(false);
    plat::Button* b = アイテムボタン.get();
    if (!b) {
        plat::Log::error("item box cell without a button: " + node().path());
        return;
    }
    b->addListener([self = plat::Weak<ItemBoxCell>(this)] {
        if (ItemBoxCell* c = self.get()) c->onClickアイテムボタン();
    });
}

void ItemBoxCell::set選択状態(bool value) {
    if (plat::Image* on = 枠選択状態.get()) on->setEnabled(value);
    if (plat::Image* off = 枠通常.get()) off->setEnabled(!value);
    _選択状態 = value;
}

void ItemBoxCell::アイテムセット(std::string_view name, std::string_view imgpath) {
    // An empty id marks an empty cell, so a blank name or path is ignored and the cell keeps what
    // it had.
    if (name.empty() || imgpath.empty()) return;
    アイテム名 = std::string(name);
    アイテム画像パス = std::string(imgpath);
    plat::Image* img = アイテム画像.get();
    // Id and path are already set, so a cell without its picture still holds the item.
    if (!img) return;
    img->setEnabled(true);
    // A picture without art is drawn as a labelled placeholder.
    img->sprite = plat::Resources::current().load(imgpath).value_or(plat::Sprite{アイテム画像パス, 100, 100, true});
}

void ItemBoxCell::アイテム削除() {
    アイテム名.clear();
    アイテム画像パス.clear();
    if (plat::Image* img = アイテム画像.get()) {
        img->setEnabled(false);
        img->sprite.reset();
    }
    set選択状態(false);
}

void ItemBoxCell::onClickアイテムボタン() {
    ItemBox* box = アイテムボックス全体.get();
    if (!box) {
        plat::Log::error("item box cell without an item box: " + node().path());
        return;
    }
    // The tap ends here: a handler that throws is logged, never passed on.
    try {
        box->onClick(this);
    } catch (const std::exception& e) {
        plat::Log::error(std::string("item box tap failed: ") + e.what());
    } catch (...) {
        plat::Log::error("item box tap failed");
    }
}

std::string ItemBoxCell::ToString() const {
    return "[ItemBoxCell: go=" + node().name() + " アイテム名=" + アイテム名 + " アイテム画像パス=" + アイテム画像パス +
           " 選択状態=" + (_選択状態 ? "True" : "False");
}

ItemBox* ItemBox::Find(std::string_view objname) {
    plat::Engine* e = plat::Engine::current();
    plat::Node* n = e ? e->scenes().findActive(objname) : nullptr;
    return n ? n->getComponent<ItemBox>() : nullptr;
}

void ItemBox::awake() { collectCells(); }

void ItemBox::collectCells() {
    boxCells.clear();
    // Child order becomes cell order: the first child receives the newest item.
    for (const auto& child : node().children())
        if (ItemBoxCell* c = child->getComponent<ItemBoxCell>()) boxCells.emplace_back(c);
}

// Returns the living cells in order. If one has been destroyed, its item goes with it: boxCells,
// 割当表 and the selected id are pruned too. Methods that read 割当表 call this first, so that the
// entries they find still point to a cell.
std::vector<ItemBoxCell*> ItemBox::cells() {
    std::vector<ItemBoxCell*> out;
    bool dead = false;
    for (const auto& w : boxCells) {
        if (ItemBoxCell* c = w.get()) out.push_back(c);
        else dead = true;
    }
    if (!dead) return out;
    boxCells.assign(out.begin(), out.end());
    std::erase_if(割当表, [](const auto& entry) { return entry.second.expired(); });
    if (!選択中アイテム名.empty() && !割当表.contains(選択中アイテム名)) 選択中アイテム名.clear();
    return out;
}

std::vector<std::string> ItemBox::items() {
    std::vector<std::string> out;
    for (ItemBoxCell* c : cells())
        if (!c->empty()) out.push_back(c->アイテム名);
    return out;
}

void ItemBox::setitem(std::string_view itemname, std::string_view imgpath) {
    // A cell ignores an empty id or path, so shifting first would leave a gap behind.
    if (itemname.empty() || imgpath.empty()) {
        plat::Log::error("setitem refused: empty item id or picture path (name=" + std::string(itemname) +
                         " imgpath=" + std::string(imgpath) + ")");
        return;
    }
    std::vector<ItemBoxCell*> cs = cells();
    // Items fill from the front without gaps, so a filled last cell means the box is full.
    if (cs.empty() || !cs.back()->empty()) {
        plat::Log::error("アイテムがいっぱいです");
        return;
    }
    for (ItemBoxCell* c : cs) {
        if (c->アイテム名 == itemname) {
            plat::Log::error("エラー：同一アイテムがsetitemされました。name=" + std::string(itemname));
            return;
        }
    }
    // Works from the back so that no item is overwritten before it has moved. With 4 cells, i runs
    // 2, 1, 0 and the moves go to cells 3, 2, 1; with one cell nothing moves.
    for (size_t i = cs.size() - 1; i-- > 0;)
        if (!cs[i]->empty()) moveItem(*this, *cs[i], *cs[i + 1]);
    ItemBoxCell& first = *cs.front();
    // After the shift the first cell still shows the item that was copied to the second, along
    // with its selection.
    first.アイテム削除();
    first.アイテムセット(itemname, imgpath);
    first.set選択状態(false);
    割当表.insert_or_assign(std::string(itemname), plat::Weak<ItemBoxCell>(&first));
}

void ItemBox::deleteitem(std::string_view itemname) {
    std::vector<ItemBoxCell*> cs = cells();
    auto it = 割当表.find(itemname);
    if (it == 割当表.end()) {
        plat::Log::error("エラー：割り当てられてないアイテムを削除しようとしました");
        return;
    }
    ItemBoxCell* cell = it->second.get();
    // The selected id is cleared with the item, so it never names one that has left the box.
    if (選択中アイテム名 == itemname) {
        cell->set選択状態(false);
        選択中アイテム名.clear();
    }
    cell->アイテム削除();
    割当表.erase(it);
    // Moves each following item one cell forward. With A, B, C and B deleted, cell 1 is empty, C
    // moves into it and cell 2 is cleared; two empty cells in a row mean that no items follow.
    for (size_t i = 0; i + 1 < cs.size(); ++i) {
        if (!cs[i]->empty()) continue;
        if (cs[i + 1]->empty()) break;
        moveItem(*this, *cs[i + 1], *cs[i]);
        cs[i + 1]->アイテム削除();
    }
}

void ItemBox::onClick(ItemBoxCell* c) {
    if (!c || c->empty()) return;
    const std::vector<ItemBoxCell*> cs = cells();
    // The cell must be one of this box's own, as selecting it clears the selection of this box's
    // cells only.
    if (std::find(cs.begin(), cs.end(), c) == cs.end()) {
        plat::Log::error("item box tap on a cell of another box: " + c->node().path());
        return;
    }
    // Id and handler are copied before the call, since a handler may delete the item or set
    // another handler.
    const std::string id = c->アイテム名;
    Kicker handler;
    if (c->選択状態()) {
        handler = onShowCallKicker;
    } else {
        // Clears 選択中アイテム名 as well, so the new id has to be set after it.
        全選択解除();
        選択中アイテム名 = id;
        c->set選択状態(true);
        handler = onSelectKicker;
    }
    if (handler) handler(id);
}

bool ItemBox::is選択中(std::string_view itemname) {
    // Called for its pruning alone, before 割当表 is searched.
    cells();
    auto it = 割当表.find(itemname);
    if (it == 割当表.end()) {
        plat::Log::error("is選択中: the item is not in the box: " + std::string(itemname));
        return false;
    }
    return it->second->選択状態();
}

void ItemBox::全選択解除() {
    選択中アイテム名.clear();
    for (ItemBoxCell* c : cells()) c->set選択状態(false);
}

ItemBox::Kicker ItemBox::startOnBox(std::function<plat::Routine(std::string)> value) {
    // A null handler stays null, and onClick then skips the call.
    if (!value) return nullptr;
    // Holds the box weakly, so a kicker copied elsewhere does nothing once the box is gone. The
    // routine is started on the box itself.
    return [self = plat::Weak<ItemBox>(this), value = std::move(value)](const std::string& id) {
        ItemBox* box = self.get();
        plat::Engine* e = plat::Engine::current();
        if (!box || !e) return;
        e->startRoutine(box, value(id));
    };
}

void ItemBox::onShowCallCoroutine(std::function<plat::Routine(std::string)> value) {
    onShowCallKicker = startOnBox(std::move(value));
}

void ItemBox::onSelectCoroutine(std::function<plat::Routine(std::string)> value) {
    onSelectKicker = startOnBox(std::move(value));
}

}  // namespace com::quorbel::adv::ui
