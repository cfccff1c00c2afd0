#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "stages/escape/locks.h"
#include "stages/st2/st2.h"
#include "tests/support/replayed_scene.h"
#include "tests/support/scene_nodes.h"
#include "tests/unit/escape/hint_ids.h"

// Stage 2's own scene choices: what its clues and lids say, read as a player reads them.
namespace {

using porumea::test::Loaded;
using porumea::test::SceneNodes;

const char* const kNoBreakSpace = "\u00a0";

class St2Scene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scene_ = SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/st2.scene");
        ASSERT_TRUE(scene_.errors.empty()) << scene_.errors.front();
    }
    static const Loaded& at(const std::string& name) {
        static const Loaded none;
        const Loaded* l = scene_.at(name);
        EXPECT_NE(l, nullptr) << name << " is not in the scene";
        return l ? *l : none;
    }
    static SceneNodes scene_;
};

SceneNodes St2Scene::scene_;

std::vector<std::string> split(const std::string& s, const std::string& by) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = s.find(by, from)) != std::string::npos; from = at + by.size())
        out.push_back(s.substr(from, at - from));
    out.push_back(s.substr(from));
    return out;
}

// A text's lines after its first, the line that says what it is.
std::vector<std::string> linesAfterTheFirst(const std::string& text) {
    std::vector<std::string> lines = split(text, "\n");
    lines.erase(lines.begin());
    return lines;
}

// A clue's code: its lines after the last that ends in "：", the words that say what it is.
std::vector<std::string> codeLines(const std::string& text) {
    std::vector<std::string> lines = split(text, "\n");
    std::size_t from = lines.size();
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k].ends_with("：")) from = k + 1;
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end()};
}

// What each lock wants, dial 1 or press 1 first: the values of its answer's faces, or its buttons.
std::map<std::string, std::vector<int>> lockAnswers() {
    std::map<std::string, std::vector<int>> out;
    for (const auto& l : st2tables::tables().dialLocks)
        for (const char* face : l.answer) out[l.no].push_back(std::stoi(split(face, "_").back()));
    for (const auto& l : st2tables::tables().sequenceLocks) out[l.no] = l.answer;
    return out;
}

std::map<std::string, std::string> locksOpeners() {
    std::map<std::string, std::string> out;
    for (const auto& l : st2tables::tables().dialLocks) out[l.no] = escape::lockOpener(l);
    for (const auto& l : st2tables::tables().sequenceLocks) out[l.no] = escape::lockOpener(l);
    return out;
}

// The window's font draws a half-width O as its 0, so an element's symbol is in full-width letters.
void expectReadsAsLetters(const std::string& symbol) {
    EXPECT_TRUE(std::none_of(symbol.begin(), symbol.end(), [](unsigned char c) { return std::isalnum(c); }))
        << "the symbol \"" << symbol << "\" has half-width letters or digits";
}

// The element table on the wall, a row a line after its heading, two entries a row; each entry
// "number name symbol" held together by no-break spaces, so no line break parts it.
struct ElementTable {
    std::map<std::string, int> byName, bySymbol;
};

ElementTable readElementTable(const std::string& text) {
    ElementTable t;
    for (const std::string& row : linesAfterTheFirst(text)) {
        for (const std::string& entry : split(row, "、")) {
            const std::vector<std::string> parts = split(entry, kNoBreakSpace);
            if (parts.size() != 3) {
                ADD_FAILURE() << "the table's entry \"" << entry << "\" is not number, name and symbol held together";
                continue;
            }
            expectReadsAsLetters(parts[2]);
            t.byName[parts[1]] = std::stoi(parts[0]);
            t.bySymbol[parts[2]] = std::stoi(parts[0]);
        }
    }
    return t;
}

// Each word of a code by a table; -1 for a word it does not hold.
std::vector<int> byTable(const std::vector<std::string>& words, const std::map<std::string, int>& table) {
    std::vector<int> out;
    for (const std::string& w : words) out.push_back(table.count(w) ? table.at(w) : -1);
    return out;
}

int evaluate(const std::string& formula) {
    for (const char* op : {"+", "−", "×", "÷"}) {
        const std::vector<std::string> ab = split(formula, op);
        if (ab.size() != 2) continue;
        const int a = std::stoi(ab[0]), b = std::stoi(ab[1]);
        const std::string o = op;
        return o == "+" ? a + b : o == "−" ? a - b : o == "×" ? a * b : a / b;
    }
    ADD_FAILURE() << "\"" << formula << "\" is no formula";
    return -1;
}

// Every clue gives its lock's answer to one who reads it, with the lock's mark on it, and its
// code stands whole where no line break can part it: on lines of its own under the words that
// say what it is (a long one broken only after an arrow), its words apart by no-break spaces
// where they must stay on one line.
TEST_F(St2Scene, EachClueGivesItsLocksAnswerWhole) {
    const ElementTable elements = readElementTable(at("ex_02_room_table_text").text);
    ASSERT_EQ(elements.byName.size(), 10u);
    struct Case {
        const char* lock;
        const char* text;    // the node that shows the clue
        const char* marked;  // the view or picture that carries the lock's mark
        std::function<std::vector<int>(const std::vector<std::string>&)> read;  // its code's lines
    };
    const Case cases[] = {
        {"20", "up_ex_01_room_clue", "up_ex_01_room",
         [](const auto& lines) {
             EXPECT_EQ(lines.size(), 1u);
             return byTable(split(lines.front(), "・"), {{"低", 1}, {"中", 2}, {"高", 3}});
         }},
        {"21", "up_ex_02_box_up_clue", "up_ex_02_box_up",
         [&](const auto& lines) {
             std::string code;
             for (const std::string& line : lines) {
                 if (!code.empty()) {
                     EXPECT_TRUE(code.ends_with(" →")) << "the memo breaks inside a name: " << code;
                 }
                 code += code.empty() ? line : " " + line;
             }
             return byTable(split(code, " → "), elements.byName);
         }},
        {"22", "ex_01_room_candle_obj_text", "ex_01_room_candle_obj",
         [](const auto& lines) {
             EXPECT_EQ(lines.size(), 1u);
             return byTable(split(lines.front(), " "), {{"⚀", 1}, {"⚁", 2}, {"⚂", 3}, {"⚃", 4}, {"⚄", 5}, {"⚅", 6}});
         }},
        {"23", "up_ex_04_tree_clue", "up_ex_04_tree",
         [](const auto& lines) {
             EXPECT_EQ(lines.size(), 1u);
             return byTable(split(lines.front(), "・"), {{"左", 1}, {"右", 2}});
         }},
        {"24", "05_a_obj_02_text", "05_a_obj_02",
         [](const auto& lines) {
             EXPECT_EQ(lines.size(), 1u);
             std::vector<int> out;
             for (const std::string& f : split(lines.front(), "、")) out.push_back(evaluate(f));
             return out;
         }},
        {"25", "up_ex_06_a_tage_clue", "up_ex_06_a_tage",
         [&](const auto& lines) {
             EXPECT_EQ(lines.size(), 1u);
             const std::string& code = lines.front();
             EXPECT_TRUE(code.starts_with("「") && code.ends_with("」")) << code;
             const std::vector<std::string> symbols = split(code.substr(3, code.size() - 6), kNoBreakSpace);
             for (const std::string& symbol : symbols) expectReadsAsLetters(symbol);
             return byTable(symbols, elements.bySymbol);
         }},
    };
    const auto answers = lockAnswers();
    const auto openers = locksOpeners();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("lock ") + c.lock + ": \"" + at(c.text).text + "\"");
        const std::vector<std::string> lines = codeLines(at(c.text).text);
        ASSERT_FALSE(lines.empty()) << "the code has no line of its own";
        for (const std::string& line : lines) EXPECT_EQ(line.find("　"), std::string::npos) << "a wide gap in " << line;
        EXPECT_EQ(c.read(lines), answers.at(c.lock));
        EXPECT_FALSE(at(c.marked).mark.empty());
        EXPECT_EQ(at(c.marked).mark, at(openers.at(c.lock)).mark);
    }
}

// A lock's lid lies under its opener, which hides it until the lock opens; then the opener goes
// and the lid shows until the lock's item takes its place. So a lid is seen only as its lock
// comes off, and must not show the closed lock its opener shows.
TEST_F(St2Scene, EachLocksLidSaysTheLockCameOff) {
    auto check = [&](const std::string& opener, const escape::Opening& opening) {
        const Loaded& o = at(opener);
        for (const char* lid : opening.lids) {
            SCOPED_TRACE(lid);
            const Loaded& l = at(lid);
            EXPECT_TRUE(l.picture && l.shown);
            EXPECT_TRUE(l.order < o.order && l.parentView == o.parentView) << "not under " << opener;
            EXPECT_NE(l.icon, o.icon) << "shows the closed lock";
            EXPECT_NE(l.caption.find("外れた"), std::string::npos) << "reads \"" << l.caption << "\"";
        }
    };
    for (const auto& l : st2tables::tables().dialLocks) check(escape::lockOpener(l), l.opening);
    for (const auto& l : st2tables::tables().sequenceLocks) check(escape::lockOpener(l), l.opening);
}

// A hint's code stays on one line in the window.
TEST(St2Hints, EachCodeStaysOnOneLine) { frametest::expectEachCodeOnOneLine("st2"); }

// A zone that stays on while what lies under it changes: its tile tells what is there after each
// step (the sturdy box once its padlock is smashed, a box once emptied).
class St2Tiles : public porumea::test::ReplayedScene {};

TEST_F(St2Tiles, AZoneThatStaysOnShowsWhatLiesUnderItAfterEachStep) {
    loadStage("st2");
    const TileCase cases[] = {
        {"透明_ex_02_room_1", {}, "頑丈な錠前のかかった箱"},
        {"透明_ex_02_room_1", {"proc53_1入力成功"}, "錠前が砕けて開いた頑丈な箱"},
        {"透明_ex_05a_box", {}, "小さな箱"},
        {"透明_ex_05a_box", {"itm_gun_4"}, "空っぽの小さな箱"},
        {"透明_ex_06a_01", {"itm_hammer_3"}, "空っぽの木の箱"},
    };
    expectTiles(st2tables::replayRules(), cases);
}

}  // namespace
