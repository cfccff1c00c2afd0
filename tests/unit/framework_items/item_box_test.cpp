/*
 * Drives an item box through scenes written as text, with short step strings standing for adds,
 * deletes and taps. build loads a scene with a chosen number of cells and stores the box pointer;
 * run, cell and expectConsistent work through that pointer, so build has to come first. run
 * changes the box, then expectConsistent compares cells, id table, selected id, frames and
 * pictures with one another. A table of rows covers ordinary sequences, and the remaining tests
 * cover refused input, callbacks, coroutines, lookup, destroyed cells and incomplete scenes.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "framework/item_box.h"

namespace {

using adv::ui::ItemBox;
using adv::ui::ItemBoxCell;

// Indentation in the text sets the parent, so the cells hang under the first box. The other two
// boxes are its siblings under Canvas: one has no cells and one starts inactive. Cells are named
// by index, cell0, cell1 and so on, which the "cell:N" step relies on.
std::string boxScene(int cells) {
    std::string s = "scene Test/items\nnode Canvas\n  rect stretch\n  Canvas\n  node アイテムボックス\n    ItemBox\n";
    for (int i = 0; i < cells; ++i) {
        s += "    node cell" + std::to_string(i) + "\n      ItemBoxCell\n      Button\n      Image\n";
        for (const char* child : {"枠選択状態", "枠通常", "アイテム画像"})
            s += std::string("      node ") + child + "\n        Image\n";
    }
    s += "  node 空箱\n    ItemBox\n  node 隠し箱 inactive\n    ItemBox\n";
    return s;
}

// Puts one space between ids so that a whole order can be checked against one literal: {"C", "A"}
// gives "C A".
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

class ItemBoxTest : public ItemsFixture {
protected:
    void build(int cells) {
        load(boxScene(cells), "Test/items");
        box = ItemBox::Find("アイテムボックス");
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->boxCells.size(), static_cast<size_t>(cells));
    }

    ItemBoxCell* cell(int i) { return box->boxCells[i].get(); }

    // "+A" adds A, "-A" deletes it, "tap:A" taps the cell that holds A, "cell:N" taps cell N.
    void run(const std::string& steps) {
        // Steps are split at white space, so an id can't contain a space. "tap:A" finds the cell
        // through the table and then taps it by node name, which follows an item after it has
        // moved; at() throws if A is not held. "cell:N" goes by position and can therefore reach
        // an empty cell.
        std::istringstream in(steps);
        std::string s;
        while (in >> s) {
            if (s[0] == '+') {
                box->setitem(s.substr(1), "Images/" + s.substr(1));
            } else if (s[0] == '-') {
                box->deleteitem(s.substr(1));
            } else if (s.rfind("tap:", 0) == 0) {
                ItemBoxCell* c = box->割当表.at(s.substr(4)).get();
                EXPECT_TRUE(tap(c->node().name()).clicked) << s;
            } else if (s.rfind("cell:", 0) == 0) {
                EXPECT_TRUE(tap("cell" + s.substr(5)).clicked) << s;
            } else {
                ADD_FAILURE() << "unknown step " << s;
            }
        }
    }

    // The invariants every operation keeps, and the pictures and frames agreeing with them.
    void expectConsistent() {
        // Items must fill the cells from the front. Once an empty cell has been seen, a later cell
        // with an item is an error: B, empty, A fails at the third cell.
        bool gap = false;
        size_t held = 0, selected = 0;
        for (size_t i = 0; i < box->boxCells.size(); ++i) {
            ItemBoxCell* c = cell(static_cast<int>(i));
            const std::string where = c->ToString();
            ASSERT_NE(c->枠選択状態.get(), nullptr);
            EXPECT_EQ(c->枠選択状態->enabled(), c->選択状態()) << where;
            EXPECT_EQ(c->枠通常->enabled(), !c->選択状態()) << where;
            if (c->empty()) {
                gap = true;
                EXPECT_FALSE(c->選択状態()) << where;
                EXPECT_FALSE(c->アイテム画像->sprite.has_value()) << where;
                continue;
            }
            EXPECT_FALSE(gap) << "gap before " << where;
            ++held;
            ASSERT_TRUE(box->割当表.contains(c->アイテム名)) << where;
            EXPECT_TRUE(box->割当表.at(c->アイテム名).sameAs(c)) << where;
            EXPECT_TRUE(c->アイテム画像->enabled()) << where;
            ASSERT_TRUE(c->アイテム画像->sprite.has_value()) << where;
            EXPECT_EQ(c->アイテム画像->sprite->path, c->アイテム画像パス) << where;
            if (c->選択状態()) {
                ++selected;
                EXPECT_EQ(box->選択中アイテム名, c->アイテム名) << where;
            }
        }
        // The loop has shown that every held cell is the one the table gives for its id. Equal
        // sizes then rule out leftover entries for items that are gone.
        EXPECT_EQ(box->割当表.size(), held);
        EXPECT_EQ(selected, box->選択中アイテム名.empty() ? 0u : 1u);
    }

    ItemBox* box = nullptr;
};

struct Case {
    const char* what;
    int cells;
    const char* steps;
    const char* items;     // display order
    const char* selected;  // 選択中アイテム名
    const char* error;     // the one error line logged, or none
};

// Adding puts the new item in the first cell and moves the others along. The full check comes
// before the duplicate check: "+A +B +C +A" in three cells reports a full box, while "+A +B +A" in
// four reports the duplicate.
const Case kCases[] = {
    {"newest first", 4, "+A +B +C", "C B A", "", nullptr},
    {"a selection moves with its item", 4, "+A tap:A +B", "B A", "A", nullptr},
    {"the middle item leaves no gap", 4, "+A +B +C -B", "C A", "", nullptr},
    {"the first item leaves no gap", 4, "+A +B +C -C", "B A", "", nullptr},
    {"deleting the selection clears it", 4, "+A +B +C tap:B -B", "C A", "", nullptr},
    {"a selection moves left with its item", 4, "+A +B +C tap:A -B", "C A", "A", nullptr},
    {"emptied and filled again", 3, "+A +B +C -A -B -C +D", "D", "", nullptr},
    {"tapping another item moves the selection", 4, "+A +B tap:A tap:B", "B A", "B", nullptr},
    {"a second tap keeps the selection", 4, "+A +B tap:A tap:A", "B A", "A", nullptr},
    {"a tap on an empty cell does nothing", 4, "+A tap:A cell:3", "A", "A", nullptr},
    {"a full box says so even for a held id", 3, "+A +B +C +A", "C B A", "", "アイテムがいっぱいです"},
    {"a full box takes nothing new", 2, "+A +B tap:A +C", "B A", "A", "アイテムがいっぱいです"},
    {"a held id is not added twice", 4, "+A +B +A", "B A", "", "エラー：同一アイテムがsetitemされました。name=A"},
    {"an id not held is not deleted", 4, "+A -Z", "A", "", "エラー：割り当てられてないアイテムを削除しようとしました"},
    {"a one-cell box", 1, "+A tap:A -A +B", "B", "", nullptr},
};

TEST_F(ItemBoxTest, OperationsKeepOrderSelectionAndTable) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The log is cleared after the shutdown, so lines written while the previous row is torn
        // down don't count towards this one. build then sets box afresh.
        engine.shutdown();
        plat::Log::clear();
        build(c.cells);
        run(c.steps);
        EXPECT_EQ(joined(box->items()), c.items);
        EXPECT_EQ(box->選択中アイテム名, c.selected);
        EXPECT_EQ(box->get選択中(), c.selected);
        expectConsistent();
        const size_t errors = linesContaining(plat::LogLevel::Error, "");
        if (c.error) {
            // The two counts together prove that the single error is the expected one.
            EXPECT_EQ(errors, 1u);
            EXPECT_EQ(linesContaining(plat::LogLevel::Error, c.error), 1u);
        } else {
            EXPECT_EQ(errors, 0u);
        }
    }
}

TEST_F(ItemBoxTest, AnEmptyIdOrPictureIsRefusedBeforeAnythingShifts) {
    struct Bad {
        const char* id;
        const char* path;
    };
    for (const Bad& b : {Bad{"", "Images/x"}, Bad{"X", ""}, Bad{"", ""}}) {
        SCOPED_TRACE(std::string(b.id) + "|" + b.path);
        engine.shutdown();
        plat::Log::clear();
        build(3);
        run("+A +B tap:B");
        box->setitem(b.id, b.path);
        EXPECT_EQ(linesContaining(plat::LogLevel::Error, "setitem refused"), 1u);
        EXPECT_EQ(joined(box->items()), "B A");
        EXPECT_EQ(box->選択中アイテム名, "B");
        EXPECT_FALSE(box->割当表.contains(""));
        expectConsistent();
        // The third cell must still be free after the refusal, so C goes in and gives "C B A".
        run("+C");
        EXPECT_EQ(joined(box->items()), "C B A");
    }
}

TEST_F(ItemBoxTest, ABoxWithoutCellsIsFull) {
    build(1);
    ItemBox* none = ItemBox::Find("空箱");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->boxCells.empty());
    // With no cells, adding reports a full box, and the delete after it finds nothing assigned.
    none->setitem("A", "Images/A");
    none->deleteitem("A");
    none->全選択解除();
    EXPECT_FALSE(none->is選択中("A"));
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "アイテムがいっぱいです"), 1u);
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "割り当てられてないアイテムを削除しようとしました"), 1u);
    EXPECT_TRUE(none->items().empty());
}

TEST_F(ItemBoxTest, ABoxIgnoresATapOnAnotherBoxsCell) {
    build(2);
    run("+A");
    ItemBox* other = ItemBox::Find("空箱");
    // Calls the handler directly, because a tap on the cell would go to the cell's own box.
    other->onClick(cell(0));
    EXPECT_EQ(other->選択中アイテム名, "");
    EXPECT_FALSE(cell(0)->選択状態());
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "item box tap on a cell of another box"), 1u);
}

TEST_F(ItemBoxTest, FirstTapSelectsAndReportsSecondTapAsksForTheCloseUp) {
    build(3);
    std::vector<std::string> calls;
    box->onSelect([&](const std::string& id) { calls.push_back("select " + id); });
    box->onShowCall([&](const std::string& id) { calls.push_back("show " + id); });
    run("+A +B");
    // After "+A +B" the cells hold B, A and nothing. The tap on cell 2 is silent, the first tap on
    // A selects and the second shows. B then gets a select, because showing needs a tap on the
    // item that is already selected.
    run("cell:2 tap:A tap:A tap:B");
    EXPECT_EQ(joined(calls), "select A show A select B");
    EXPECT_TRUE(box->is選択中("B"));
    EXPECT_FALSE(box->is選択中("A"));
    // Asking about an id that is not held answers false and also logs an error, unlike A, which is
    // held but not selected.
    EXPECT_FALSE(box->is選択中("Z"));
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "Z"), 1u);
    box->全選択解除();
    EXPECT_EQ(box->選択中アイテム名, "");
    expectConsistent();
}

TEST_F(ItemBoxTest, AKickerMayChangeTheBoxDuringTheTap) {
    build(3);
    // The callback deletes the item it was called for and empties the slot it was stored in.
    // Emptying the slot is its last statement, so it reads no capture after that.
    box->onShowCall([&](const std::string& id) {
        box->deleteitem(id);
        box->onShowCallKicker = nullptr;
    });
    run("+A +B tap:A tap:A");
    EXPECT_EQ(joined(box->items()), "B");
    EXPECT_EQ(box->選択中アイテム名, "");
    expectConsistent();
}

// id is taken by value, so the coroutine has its own copy after the wait. log is a reference and
// must outlive the sequence.
plat::Routine recordSteps(std::vector<std::string>& log, std::string id) {
    log.push_back("begin " + id);
    co_await plat::wait_frames(1);
    log.push_back("end " + id);
}

TEST_F(ItemBoxTest, CoroutineKickersStartOnTheBoxAtOnce) {
    build(3);
    std::vector<std::string> log;
    box->onSelectCoroutine([&](std::string id) { return recordSteps(log, "select " + id); });
    box->onShowCallCoroutine([&](std::string id) { return recordSteps(log, "show " + id); });
    run("+A tap:A");
    EXPECT_EQ(joined(log), "begin select A");
    run("tap:A");
    // Neither tap advances a frame, so both sequences are still waiting here. One step ends them
    // in the order they began.
    engine.step();
    EXPECT_EQ(joined(log), "begin select A begin show A end select A end show A");

    // A sequence belongs to the box and ends with it.
    log.clear();
    // A is still selected, so this tap starts a show sequence. The box is destroyed before the
    // next step, and the "end" line must not appear.
    run("tap:A");
    engine.scenes().requestDestroy(&box->node());
    engine.scenes().applyPending();
    engine.step();
    EXPECT_EQ(joined(log), "begin show A");
}

TEST_F(ItemBoxTest, CellsShowTheirPictureAndTellTheirState) {
    build(2);
    run("+A tap:A");
    ItemBoxCell* c = cell(0);
    EXPECT_EQ(c->ToString(), "[ItemBoxCell: go=cell0 アイテム名=A アイテム画像パス=Images/A 選択状態=True");
    EXPECT_EQ(cell(1)->ToString(), "[ItemBoxCell: go=cell1 アイテム名= アイテム画像パス= 選択状態=False");
    // A picture without art is still drawn, as a placeholder of its path.
    EXPECT_TRUE(c->アイテム画像->sprite->placeholder);
    // Each call lacks one of the two values, and the cell keeps its item, picture and selection.
    c->アイテムセット("B", "");
    c->アイテムセット("", "Images/B");
    EXPECT_EQ(c->アイテム名, "A");
    EXPECT_TRUE(c->選択状態());
    c->アイテム削除();
    EXPECT_FALSE(c->アイテム画像->enabled());
    EXPECT_FALSE(c->選択状態());
    EXPECT_EQ(c->アイテム画像パス, "");
}

TEST_F(ItemBoxTest, FindAnswersActiveObjectsOnly) {
    build(1);
    EXPECT_EQ(ItemBox::Find("隠し箱"), nullptr);
    // Canvas is active but carries no ItemBox, which counts as a miss just like an unknown name.
    EXPECT_EQ(ItemBox::Find("Canvas"), nullptr);
    EXPECT_EQ(ItemBox::Find("どこにもない"), nullptr);
    node("隠し箱")->setActive(true);
    EXPECT_NE(ItemBox::Find("隠し箱"), nullptr);
}

TEST_F(ItemBoxTest, ACellThatDiesTakesItsItemAndTheRestCloseUp) {
    build(3);
    run("+A +B +C tap:B");
    // The cells hold C, B, A with B selected. Destroying the middle one leaves two cells with C
    // and A and clears the selection. The box is now full, so D is refused until C has been
    // deleted.
    engine.destroy(&box->割当表.at("B")->node());
    engine.step();
    EXPECT_EQ(joined(box->items()), "C A");
    EXPECT_EQ(box->選択中アイテム名, "");
    EXPECT_FALSE(box->割当表.contains("B"));
    expectConsistent();
    run("+D");
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "アイテムがいっぱいです"), 1u);
    run("-C +D");
    EXPECT_EQ(joined(box->items()), "D A");
    expectConsistent();
}

TEST_F(ItemBoxTest, ACellMissingItsPartsLogsAndStillWorks) {
    load(R"(scene Test/broken
node Canvas
  rect stretch
  Canvas
  node 壊れ箱
    ItemBox
    node cell
      ItemBoxCell
      Image
)",
         "Test/broken");
    // The cell has an Image of its own but no Button and none of the three picture children, which
    // gives one error for the button and three for the images.
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "without a button"), 1u);
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "without the image"), 3u);
    ItemBox* broken = ItemBox::Find("壊れ箱");
    ASSERT_NE(broken, nullptr);
    broken->setitem("A", "Images/A");
    // There is no button to tap, so the handler is called directly.
    broken->onClick(broken->boxCells[0].get());
    EXPECT_EQ(broken->選択中アイテム名, "A");
    broken->deleteitem("A");
    EXPECT_TRUE(broken->items().empty());
}

}  // namespace
