#include <gtest/gtest.h>

#include <map>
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

plat::frontend::DrawItem tap(float y, float h, bool tappable = true) {
    plat::frontend::DrawItem d;
    d.rect = {100, y, 200, h};
    d.tappable = tappable;
    return d;
}

// The words go below buttons that reach down into their band, and stay where they are otherwise.
TEST(Subtitles, TheirBandGivesWayToButtons) {
    using Items = std::vector<plat::frontend::DrawItem>;
    struct Case {
        const char* what;
        Items drawn;
        float bandY;
    };
    const Case cases[] = {
        {"nothing drawn", {}, Subtitles::kBand.y},
        {"a button reaching into the band", {tap(944, 89)}, Subtitles::kLowBand.y},
        {"a picture there, which takes no tap", {tap(944, 89, false)}, Subtitles::kBand.y},
        {"buttons under the band and the low band", {tap(1028, 60)}, Subtitles::kHighBand.y},
        {"a button under every band", {tap(880, 200)}, Subtitles::kBand.y},
        {"a button off screen", {tap(2000, 89)}, Subtitles::kBand.y},
        {"a button ending where the band begins", {tap(911, 100)}, Subtitles::kBand.y},
    };
    for (const auto& c : cases) EXPECT_EQ(Subtitles::bandOver(c.drawn).y, c.bandY) << c.what;
}

// On every view of the title, the select screen and the shell, the words cover no button but a
// tap zone over the whole screen.
TEST(Subtitles, TheyCoverNoButtonOfAnyShellScreen) {
    for (const char* scene : {"title", "select", "gamefront", "ui"}) {
        const auto nodes = porumea::test::SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/" + scene + ".scene");
        ASSERT_TRUE(nodes.errors.empty()) << scene;
        std::map<std::string, std::vector<plat::frontend::DrawItem>> byView;
        for (const auto& [name, l] : nodes.nodes) {
            if (!l.button || l.box.height > 568) continue;
            plat::frontend::DrawItem d;
            d.rect = plat::frontend::toScreenRect(l.box);
            d.tappable = true;
            d.text = name;
            byView[l.parentView].push_back(d);
        }
        for (const auto& [view, drawn] : byView) {
            const auto band = Subtitles::bandOver(drawn);
            for (const auto& d : drawn) {
                const auto& r = d.rect;
                const bool apart = r.y + r.h <= band.y || band.y + band.h <= r.y || r.x + r.w <= band.x || band.x + band.w <= r.x;
                EXPECT_TRUE(apart || !r.intersectsScreen()) << scene << " " << view << ": the words cover " << d.text;
            }
        }
    }
}

}  // namespace
