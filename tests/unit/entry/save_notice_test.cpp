#include <gtest/gtest.h>

#include <algorithm>

#include "entry_world.h"
#include "platform/frontend/screen_summary.h"

namespace {

constexpr const char* kNotice = "進み具合を保存できません";

bool noticeShown(plat::Engine& engine) {
    const auto texts = plat::frontend::summarise(engine).texts;
    return std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with(kNotice); });
}

// A save refused during play (a full disk): the player is told at once, on the screen both
// frontends show, while the game plays on from memory and tries again at every change.
class SaveNoticeTest : public EntryWorld {};

TEST_F(SaveNoticeTest, ShowsWhileSavesAreRefusedAndGoesWhenOneGoesThrough) {
    bootToTitle();
    engine.runSeconds(2);  // the title's fade is over
    ASSERT_TRUE(reachable("newgame"));
    EXPECT_FALSE(noticeShown(engine));

    prefs->refuseFlushes(true);
    for (int i = 0; i < 20; ++i) adv::GameStat::set値("最終クリア", std::to_string(i));
    engine.step();
    EXPECT_TRUE(noticeShown(engine));
    EXPECT_TRUE(adv::GameStat::savingFails());
    EXPECT_EQ(count("セーブで例外発生"), 1u) << dumpLog();
    EXPECT_EQ(adv::GameStat::get値("最終クリア", ""), "19");
    EXPECT_TRUE(reachable("newgame")) << "the notice takes no taps";

    prefs->refuseFlushes(false);
    adv::GameStat::set値("ステージ", "0");
    engine.step();
    EXPECT_FALSE(noticeShown(engine));
    EXPECT_TRUE(logged("the state is saved again"));
    // What memory held while saves were refused reached storage with the first one that went through.
    prefs->discardUnflushed();
    engine.scenes().requestLoad("boot", false);
    bootToTitle();
    EXPECT_EQ(adv::GameStat::get値("最終クリア", ""), "19");
}

}  // namespace
