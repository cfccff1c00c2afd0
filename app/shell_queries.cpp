/*
 * Answers a play script's questions about the running game and acts on it as a player would.
 * Questions read the item box or the stage's shell base directly, while select and inspect work
 * through taps that are queued, run for a frame and then checked. Both kinds look their objects up
 * afresh on each call, so nothing is held between calls that a scene change could leave dangling.
 * A missing object gives an answer with its reason, not a crash.
 */
#include "app/shell_queries.h"

#include <algorithm>

#include "env/game_env.h"
#include "framework/item_box.h"
#include "platform/core/ui.h"
#include "shell/gamebase.h"
#include "shell/many_item_box.h"

namespace porumea::shellq {
namespace {

using com::quorbel::adv::ui::ItemBox;
using com::quorbel::adv::ui::ItemBoxCell;
using script::Answer;
using script::Outcome;

constexpr const char* kItemBox = "アイテムボックス";
// An arrow's slide takes 14 frames.
constexpr int kSlideFrames = 14;
// How many times reload looks for the new stage, one frame apart, before it gives up.
constexpr int kSettleFrames = 30;

ItemBox* itemBox() { return ItemBox::Find(kItemBox); }

// The first shell base in tree order, among active nodes; the search stops there.
gamebase* shellBaseIn(plat::Node& n) {
    // An inactive node hides its whole subtree, so a shell base under it is not found even if its
    // own node is active.
    if (!n.activeSelf()) return nullptr;
    if (auto* b = n.getComponent<gamebase>()) return b;
    for (const auto& c : n.children())
        if (gamebase* b = shellBaseIn(*c)) return b;
    return nullptr;
}

gamebase* shellBase(plat::Engine& e) {
    for (const auto& s : e.scenes().scenes())
        for (const auto& r : s->roots())
            if (gamebase* b = shellBaseIn(*r)) return b;
    return nullptr;
}

// A tap at the centre of the node through hit testing, in its own frame.
Outcome tapNode(plat::Engine& e, plat::Node& n, const std::string& what) {
    // Kept to compare with the button the tap really hit: something drawn over the node can take
    // the tap, and that must count as a failure.
    plat::Button* want = n.getComponent<plat::Button>();
    if (!want) return Outcome::fail(what + " has no button");
    const plat::Box b = n.worldBox();
    e.queueTap(plat::Engine::toScreen(b.cx(), b.cy()));
    // The tap is only queued until a frame runs, so lastTaps is read after this step.
    e.step();
    const auto& taps = e.lastTaps();
    if (taps.empty() || taps.front().button != want || !taps.front().clicked)
        return Outcome::fail(what + " was not reached by a tap");
    return Outcome::pass();
}

Outcome tapCell(plat::Engine& e, ItemBox& box, const std::string& item) {
    // An entry may exist with a null cell; that counts as not in the box, as it does in hasItem.
    auto it = box.割当表.find(item);
    ItemBoxCell* cell = it == box.割当表.end() ? nullptr : it->second.get();
    if (!cell) return Outcome::fail(item + " is not in the item box");
    return tapNode(e, cell->node(), "the cell of " + item);
}

}  // namespace

Answer<bool> hasItem(plat::Engine&, const std::string& item) {
    ItemBox* box = itemBox();
    if (!box) return Answer<bool>::no("there is no item box");
    auto it = box->割当表.find(item);
    return Answer<bool>::of(it != box->割当表.end() && it->second);
}

Answer<std::optional<std::string>> selectedItem(plat::Engine&) {
    ItemBox* box = itemBox();
    if (!box) return Answer<std::optional<std::string>>::no("there is no item box");
    // An empty name means nothing is selected. That is a valid answer, unlike the missing item box
    // above.
    if (box->選択中アイテム名.empty()) return Answer<std::optional<std::string>>::of(std::nullopt);
    return Answer<std::optional<std::string>>::of(box->選択中アイテム名);
}

Answer<std::string> hintId(plat::Engine& e) {
    gamebase* b = shellBase(e);
    if (!b) return Answer<std::string>::no("there is no stage with a shell base");
    if (!b->hintIdSource) return Answer<std::string>::no("the stage does not tell its hint id");
    return Answer<std::string>::of(b->hintIdSource());
}

Outcome select(plat::Engine& e, const std::string& item) {
    ItemBox* box = itemBox();
    if (!box) return Outcome::fail("there is no item box");
    if (box->選択中アイテム名 == item) return Outcome::pass();
    const std::vector<std::string> items = box->items();
    auto at = std::find(items.begin(), items.end(), item);
    if (at == items.end()) return Outcome::fail(item + " is not in the item box");
    if (auto* paged = dynamic_cast<manyItemBox*>(box)) {
        // Pages count from 0 in the order of items(): index kCellsPerPage - 1 is still on page 0,
        // index kCellsPerPage is the first of page 1.
        const int page = static_cast<int>(at - items.begin()) / manyItemBox::kCellsPerPage;
        // The guard allows kLastPage + 1 taps, one more than going from page 0 to kLastPage takes,
        // so an arrow that does not turn the page cannot loop forever.
        for (int guard = 0; paged->アイテムpos != page && guard <= manyItemBox::kLastPage; ++guard) {
            const char* arrow = paged->アイテムpos < page ? "アイテム右ボタン" : "アイテム左ボタン";
            plat::Node* n = e.scenes().findActive(arrow);
            if (!n) return Outcome::fail(std::string("there is no ") + arrow);
            if (Outcome o = tapNode(e, *n, arrow); !o.ok()) return o;
            // Lets the slide end before the next arrow or the cell is tapped, since taps aim at
            // where a node is at that moment.
            e.runFrames(kSlideFrames);
        }
        if (paged->アイテムpos != page) return Outcome::fail("the item box did not reach the page of " + item);
    }
    if (Outcome o = tapCell(e, *box, item); !o.ok()) return o;
    // Reaching the cell's button does not prove the selection changed, so the box's own state
    // decides.
    if (box->選択中アイテム名 != item) return Outcome::fail(item + " was tapped but is not selected");
    return Outcome::pass();
}

Outcome inspect(plat::Engine& e, const std::string& item) {
    if (Outcome o = select(e, item); !o.ok()) return o;
    // Looked up again because select may have run many frames since it found the box. An item
    // selected beforehand gets one tap in all, any other gets two.
    ItemBox* box = itemBox();
    if (!box) return Outcome::fail("there is no item box");
    return tapCell(e, *box, item);
}

Outcome reload(plat::Engine& e) {
    gamebase* b = shellBase(e);
    plat::Scene* scene = b ? b->node().scene() : nullptr;
    if (!scene) return Outcome::fail("there is no stage scene to reload");
    const std::string name = scene->name();
    // Taken before the scene change, as the old base may be destroyed by it. A weak reference can
    // still tell old from new then, where a raw pointer could match a new object at the same
    // address.
    const plat::Weak<gamebase> old(b);
    com::quorbel::GameEnv::シーン移動(name);
    e.step();
    for (int i = 0; i < kSettleFrames; ++i) {
        // Until the change happens the old base is still found, and its set-up is long done;
        // without the sameAs test it would pass for the reloaded stage.
        if (gamebase* now = shellBase(e); now && !old.sameAs(now) && now->setupDone()) return Outcome::pass();
        e.step();
    }
    return Outcome::fail(name + " was not set up again");
}

}  // namespace porumea::shellq
