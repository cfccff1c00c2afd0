/*
 * Runs GameHost over the entry screens, with preferences kept in an SQLite file in a temporary
 * folder that each test makes and removes. The tests boot to the title, then restart, pause or
 * query the game through the host and compare its answers with the engine, the stored values and
 * the recorded requests.
 */
#include <stdlib.h>

#include <filesystem>

#include "app/game_host.h"
#include "platform/io/sqlite_preferences.h"
#include "tests/unit/entry/entry_world.h"

namespace {

using porumea::GameHost;

// The entry screens over a preferences store on disk, driven through the game's script host.
class Host : public EntryWorld {
protected:
    // mkdtemp writes the final name into the pattern's own buffer. If it fails, dir stays empty
    // and the destructor deletes nothing.
    Host() {
        std::string pattern = (std::filesystem::temp_directory_path() / "porumea-host-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
        engine.setService<plat::Preferences>(store());
    }
    ~Host() override {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    std::shared_ptr<plat::Preferences> store() {
        return plat::SqlitePreferences::open(plat::SqlitePreferences::fileIn(dir));
    }
    // A restart installs another store, so ask again instead of keeping this pointer.
    plat::Preferences* live() { return engine.service<plat::Preferences>(); }
    // A failed assertion here returns from this helper only; the calling test carries on.
    void untilTitle() {
        for (int i = 0; i < 20 && !loaded("title"); ++i) engine.step();
        ASSERT_TRUE(loaded("title")) << dumpLog();
    }

    std::string dir;
};

TEST_F(Host, ARestartBootsAgainFromWhatReachedStorageKeepingTheInstallIdAndTheSavedGame) {
    GameHost h(engine, dir);
    bootToTitle();
    const std::string uuid = live()->getString("uuid", "");
    ASSERT_EQ(uuid.size(), 32u);
    // This value reaches storage without a flush from the test, while the plain setString below
    // stays in memory and is lost.
    adv::GameStat::set値("最終クリア", "5");
    live()->setString("unflushed", "lost");
    const plat::Preferences* before = live();

    ASSERT_TRUE(h.restart().ok());
    EXPECT_NE(live(), before);
    EXPECT_TRUE(loaded("boot"));
    untilTitle();
    EXPECT_EQ(live()->getString("uuid", ""), uuid);
    EXPECT_EQ(adv::GameStat::get値("最終クリア", "none"), "5");
    EXPECT_FALSE(live()->hasKey("unflushed"));
    // One request for the first boot and one for the restart.
    EXPECT_EQ(http->countRequests(GameEnv::settingsUrl()), 2u);
    EXPECT_EQ(http->countRequests(std::string(kServer) + "/tarnwick/i.php?os=android&version=100&aid=10048&u=" + uuid),
              2u);
    // The slots of the new start are there again.
    EXPECT_NE(com::quorbel::ad::Ad::getインターステシャル("起動後インターステシャル"), nullptr);
}

TEST_F(Host, PauseAndResumeRunTheResumeHandlerAndRefuseTheWrongOrder) {
    GameHost h(engine, dir);
    bootToTitle();
    engine.runFrames(3);
    EXPECT_FALSE(h.resume().ok());
    ASSERT_TRUE(h.pause().ok());
    EXPECT_FALSE(h.pause().ok());
    // No full-screen ad is up while paused, so the one found after resume() must come from
    // resuming.
    EXPECT_FALSE(plat::ads::Network::current().hasFullScreen());
    ASSERT_TRUE(h.resume().ok());
    EXPECT_TRUE(plat::ads::Network::current().hasFullScreen());
}

TEST_F(Host, AnswersStateEntriesPreferencesAndViews) {
    GameHost h(engine, dir);
    bootToTitle();
    engine.step();
    adv::GameStat::set値("最終クリア", "2");
    live()->setInt("回数", 3);

    EXPECT_EQ(h.stateValue("最終クリア").value, std::optional<std::optional<std::string>>(std::string("2")));
    // The outer optional says whether the question was answered, the inner one whether the key
    // holds a value. The outer is checked first because the next line dereferences it.
    ASSERT_TRUE(h.stateValue("ステージ").value.has_value());
    EXPECT_EQ(*h.stateValue("ステージ").value, std::nullopt);
    EXPECT_EQ(*h.prefValue("回数").value, std::optional<std::string>("3"));
    EXPECT_EQ(*h.prefValue("adenable").value, std::optional<std::string>("on"));
    EXPECT_EQ(*h.prefValue("nothing").value, std::nullopt);

    EXPECT_EQ(h.viewShown("Title").value, std::optional<bool>(true));
    EXPECT_EQ(h.viewShown("Caution").value, std::optional<bool>(false));
    EXPECT_FALSE(h.viewShown("Nowhere").value.has_value());
    EXPECT_EQ(h.visibleFlag("自社広告閉じる").value, std::optional<bool>(false));
    EXPECT_EQ(h.visibleFlag("newgame").value, std::optional<bool>(true));
}

TEST_F(Host, ViewsOfAnUnloadedSceneAreNoLongerKnown) {
    GameHost h(engine, dir);
    bootToTitle();
    engine.step();
    ASSERT_EQ(h.viewShown("Title").value, std::optional<bool>(true));
    ASSERT_TRUE(engine.scenes().requestUnload("title"));
    engine.step();
    // An empty answer means the view is unknown, unlike the false given for a view that is loaded
    // but hidden.
    EXPECT_FALSE(h.viewShown("Title").value.has_value());
    EXPECT_FALSE(h.viewShown("Caution").value.has_value());
}

}  // namespace
