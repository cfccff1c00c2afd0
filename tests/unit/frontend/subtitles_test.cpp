#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frontend/subtitles.h"
#include "tests/support/scene_nodes.h"

// What the window shows of the sounds for a player who hears nothing.
namespace {

using plat::frontend::Subtitles;

Subtitles withWords() {
    Subtitles s;
    s.setWords({{"true", "正解"}, {"false", "ちがうようだ"}, {"progress", "何かが変わった"}, {"bgm", "音楽"}});
    return s;
}

TEST(Subtitles, ASoundsWordsShowForAWhileThenGo) {
    Subtitles s = withWords();
    EXPECT_EQ(s.shown(0), "");
    s.played("true", false, 10);
    EXPECT_EQ(s.shown(10), "♪ 正解");
    EXPECT_EQ(s.shown(10 + Subtitles::kSeconds - 0.05), "♪ 正解");
    EXPECT_EQ(s.shown(10 + Subtitles::kSeconds), "");
    // A sound without words of its own is told by its name.
    s.played("door_creak", false, 20);
    EXPECT_EQ(s.shown(20), "♪ door_creak");
}

TEST(Subtitles, TheLatestSoundsStandSideBySide) {
    Subtitles s = withWords();
    s.played("false", false, 1);
    s.played("true", false, 1.5);
    EXPECT_EQ(s.shown(1.6), "♪ ちがうようだ　♪ 正解");
    s.played("progress", false, 2);
    EXPECT_EQ(s.shown(2), "♪ 正解　♪ 何かが変わった");
    EXPECT_EQ(s.shown(1.5 + Subtitles::kSeconds), "♪ 何かが変わった");
}

TEST(Subtitles, AMusicLoopIsToldWhenItStarts) {
    Subtitles s = withWords();
    s.played("bgm", true, 0);
    s.played("bgm", true, 5);
    EXPECT_EQ(s.shown(5), "");
    s.played("other", true, 6);
    s.played("bgm", true, 7);
    EXPECT_EQ(s.shown(7), "♪ other　♪ 音楽");
}

// The band covers nothing of the shell a player needs: the item box and its arrows, the
// footer banner under it (the bottom 100 points).
TEST(Subtitles, TheirBandLiesClearOfTheItemBoxAndTheFooter) {
    const auto ui = porumea::test::SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/ui.scene");
    ASSERT_TRUE(ui.errors.empty());
    const auto& band = Subtitles::kBand;
    EXPECT_LE(band.y + band.h, 1136 - 100);
    for (const char* n : {"アイテム窓", "アイテム右ボタン", "アイテム左ボタン"}) {
        const auto* l = ui.at(n);
        ASSERT_NE(l, nullptr) << n;
        const float top = 568 - (l->box.bottom + l->box.height), bottom = 568 - l->box.bottom;
        const float left = l->box.left + 320, right = left + l->box.width;
        const bool apart = bottom <= band.y || band.y + band.h <= top || right <= band.x || band.x + band.w <= left;
        EXPECT_TRUE(apart) << n << " lies under the subtitles' band";
    }
}

}  // namespace
