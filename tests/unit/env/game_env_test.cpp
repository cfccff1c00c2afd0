/*
 * Drives the static GameEnv calls against the game's own environment scene, a scripted HTTP client
 * and memory preferences. startEnvironment registers components, adds the scenes, loads the
 * environment and serves an enciphered settings document; the tests then step frames by hand,
 * because scene changes and downloads finish only as frames run. The settings tests follow one
 * path: download, decipher, store the entries, build the ad slots, then call each waiting caller.
 * Hooks such as adSlotTableBuilder are static and outlive a world, so they are cleared between
 * tests.
 */
#include "env/game_env.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "ad/ad.h"
#include "env/crypt.h"
#include "env/register_env.h"
#include "env_world.h"
#include "framework/canvas.h"
#include "framework/game_stat.h"
#include "framework/scene_object.h"
#include "platform/core/ui.h"
#include "shell/hint.h"
#include "shell/kyakuhon_manager.h"
#include "shell/register.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::Crypt;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;

namespace {

// The game's own environment scene, with the stores it carries.
std::string envScene() {
    // A file that cannot be opened gives an empty string here, not an error.
    std::ifstream in(std::string(PORUMEA_SOURCE_DIR) + "/scenes/gameenv.scene");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
// Scripted answers and request counts are both looked up by this whole string, so it has to match
// the requested address exactly, query included.
constexpr const char* kSettingsUrl = "http://127.0.0.1:8931/tarnwick/c.php?os=android&version=100&aid=10048";
// The conf elements become preference entries; the waku element is there for the ad slot table
// builder.
constexpr const char* kSettings =
    "<settings><conf name=\"adenable\" value=\"on\"/><conf name=\"ジョイント待ち\" value=\"1\"/>"
    "<waku name=\"フッター\"/></settings>";

// The environment scene loaded, the settings document served.
void startEnvironment(EnvWorld& world) {
    // Components are registered before any scene is loaded, since scene text refers to them by
    // name.
    plat::registerUiComponents();
    com::quorbel::adv::registerEnvComponents();
    com::quorbel::ad::registerAdComponents();
    registerShellComponents();
    // Switched off first so that a test can see the environment scene switch it on.
    SceneObject::setキャッシュをする(false);
    GameEnv::adSlotTableBuilder = nullptr;
    // Has to precede the load: the environment object takes its size when it is created and keeps
    // it after later calls.
    GameEnv::setScreenSize(1080, 1920);
    world.engine.scenes().addSceneText(envScene(), "gameenv.scene");
    world.engine.scenes().addSceneText("scene title build=1\nnode TitleRoot\n", "title.scene");
    world.engine.scenes().addSceneText("scene st0 build=2\nnode StageRoot\n", "st0.scene");
    world.engine.scenes().loadNow("gameenv", true);
    // The body is enciphered with the key and IV of this world's configuration, which the settings
    // step uses to decipher it.
    world.http->respond(kSettingsUrl, plat::HttpResult::response(200, *Crypt::encipher(kSettings)));
}

class GameEnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        startEnvironment(world);
        ASSERT_NE(GameEnv::instance(), nullptr);
    }

    // The builders set by tests capture their local variables by reference, so none may stay in
    // the static hook once the test body has returned.
    void TearDown() override { GameEnv::adSlotTableBuilder = nullptr; }

    // Counts the nodes that carry the component instead of relying on the instance pointer, which
    // would not reveal a second copy.
    size_t environmentObjects() {
        size_t n = 0;
        world.engine.scenes().forEachNode(
            [&](plat::Node& node) { n += node.getComponent<GameEnv>() ? 1 : 0; }, true);
        return n;
    }

    EnvWorld world;
};

TEST_F(GameEnvTest, OneEnvironmentObjectSurvivesSceneChangesAndReloads) {
    GameEnv* first = GameEnv::instance();
    EXPECT_EQ(first->実際の画面width, 1080);
    EXPECT_TRUE(SceneObject::キャッシュをする);

    // Only a newly initialised object would take this size, so a width still at 1080 after the
    // reload shows that the first object was neither replaced nor set up again.
    GameEnv::setScreenSize(720, 1280);
    GameEnv::シーン移動("title");
    world.engine.runFrames(1);
    GameEnv::シーン追加("gameenv");
    world.engine.runFrames(2);
    EXPECT_EQ(GameEnv::instance(), first);
    EXPECT_EQ(environmentObjects(), 1u);
    EXPECT_EQ(first->実際の画面width, 1080);
    EXPECT_TRUE(world.engine.scenes().isLoaded("title"));
}

// The environment scene loaded again, added or as the only scene, and then left: the copy wakes
// none of its stores, and the live ones keep the game going.
TEST_F(GameEnvTest, ASecondEnvironmentSceneLeavesTheLiveObjectAndItsStoresAlone) {
    // Both passes share one world, so the second starts from st0, where the first ended, with the
    // same live objects.
    for (const bool additive : {true, false}) {
        SCOPED_TRACE(additive ? "added" : "changed to");
        world.engine.runFrames(1);
        GameEnv* env = GameEnv::instance();
        GameStat* stat = GameStat::instance();
        hint* hints = hint::instance.get();
        kyakuhonManager* scenario = kyakuhonManager::_instance.get();
        com::quorbel::ad::Ad* ads = com::quorbel::ad::Ad::instance();
        ASSERT_TRUE(stat && hints && scenario && ads);
        GameStat::set値("ステージ", "3");
        // The log checks below must see only what the reload writes, not messages from the set-up
        // or the previous pass.
        plat::Log::clear();

        GameEnv::シーン移動("title");
        world.engine.runFrames(1);
        if (additive) GameEnv::シーン追加("gameenv");
        else GameEnv::シーン移動("gameenv");
        world.engine.runFrames(2);
        EXPECT_EQ(GameEnv::instance(), env);
        EXPECT_EQ(environmentObjects(), 1u);
        EXPECT_EQ(GameStat::instance(), stat);
        EXPECT_EQ(hint::instance.get(), hints);
        EXPECT_EQ(kyakuhonManager::_instance.get(), scenario);
        EXPECT_EQ(com::quorbel::ad::Ad::instance(), ads);
        // Would be logged if the copy's ad manager woke beside the live one.
        EXPECT_FALSE(world.errorLogged("広告マネージャーはすでにあります"));

        // Leaving the scene is a separate risk from loading it: a copy that cleared the shared
        // instance pointers on its way out would leave the store null here, and the next change
        // would log that no store exists.
        GameEnv::シーン移動("st0");
        world.engine.runFrames(2);
        EXPECT_EQ(GameStat::instance(), stat);
        GameStat::set値("ステージ", "0");
        EXPECT_EQ(GameStat::get値("ステージ", ""), "0");
        EXPECT_FALSE(world.errorLogged("no game-state store")) << "the state is still saved";
        EXPECT_NE(world.prefs->getString("quorbeldata_0", ""), "");
    }
}

TEST_F(GameEnvTest, TheCameraComesFromSceneData) {
    plat::Camera* camera = GameEnv::instance()->Canvas表示用カメラ.get();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->node().name(), "Canvas表示用カメラ");
    // Asserted before the call below, as an unset hook cannot be called.
    ASSERT_TRUE(com::quorbel::adv::GameCanvas::cameraSource);
    EXPECT_EQ(com::quorbel::adv::GameCanvas::cameraSource(), camera);
}

TEST_F(GameEnvTest, SettingsStepRunsInItsOrder) {
    std::vector<std::string> order;
    // Runs between storing and completion: by now the conf entries are not only set but flushed,
    // and the builder receives the parsed document with its waku elements.
    GameEnv::adSlotTableBuilder = [&](const pugi::xml_document& doc) {
        EXPECT_EQ(world.prefs->getString("adenable", ""), "on");
        EXPECT_FALSE(world.prefs->hasUnflushedChanges());
        EXPECT_TRUE(doc.child("settings").child("waku"));
        order.push_back("slots");
    };
    int errors = 0;
    GameEnv::setup(
        [&] {
            // The completion action still sees the step as unfinished; the flag turns true only
            // after the action has returned, which is what lets a throwing action keep it false.
            EXPECT_FALSE(GameEnv::is設定完了());
            order.push_back("complete");
        },
        [&] { ++errors; });
    // setup only starts the download, so nothing has been called before the first frame.
    EXPECT_FALSE(GameEnv::is設定完了());
    world.engine.runFrames(5);
    EXPECT_EQ(order, (std::vector<std::string>{"slots", "complete"}));
    EXPECT_TRUE(GameEnv::is設定完了());
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(world.prefs->stored().count("ジョイント待ち"), 1u);
}

// Uses plain TEST with a world per case, because each failure has to start from a state in which
// no settings step has run.
TEST(GameEnvSettingsStep, AFailingStepIsCaughtLoggedAndReportedOnce) {
    struct Case {
        const char* what;
        bool slotsThrow;
        bool completeThrows;
    };
    const Case cases[] = {
        {"ad slot table", true, false},
        {"completion", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnvWorld world;
        startEnvironment(world);
        GameEnv::adSlotTableBuilder = [&](const pugi::xml_document&) {
            if (c.slotsThrow) throw std::invalid_argument("stoi");
        };
        int completions = 0, errors = 0;
        GameEnv::setup(
            [&] {
                // Thrown before the counter is raised, so a completion that fails counts as no
                // completion and its caller's error action runs instead.
                if (c.completeThrows) throw std::runtime_error("no banner slot");
                ++completions;
            },
            [&] { ++errors; });
        world.engine.runFrames(5);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(errors, 1);
        EXPECT_FALSE(GameEnv::is設定完了());
        // The exception's own text follows the prefix: the builder's stoi gives GAMEENV失敗=stoi.
        EXPECT_TRUE(world.errorLogged(c.slotsThrow ? "GAMEENV失敗=stoi" : "GAMEENV失敗=no banner slot"));
        // Cleared by hand, since a plain TEST has no TearDown and the lambda refers to this pass's
        // case.
        GameEnv::adSlotTableBuilder = nullptr;
    }
}

TEST_F(GameEnvTest, AFailedDownloadIsLoggedAndReportedOnce) {
    // The status is 200, so the failure comes from deciphering the body and not from the transfer.
    world.http->respond(kSettingsUrl, plat::HttpResult::response(200, "not enciphered"));
    int completions = 0, errors = 0;
    GameEnv::setup([&] { ++completions; }, [&] { ++errors; });
    // More frames than the step needs, which gives a second report the chance to show up.
    world.engine.runFrames(10);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(world.errorLogged("GAMEENV失敗"));
    EXPECT_FALSE(GameEnv::is設定完了());
}

TEST_F(GameEnvTest, ASetupWhileADownloadRunsJoinsIt) {
    // Holding the answer keeps the first download running while the later calls arrive.
    world.http->hold(true);
    int completions = 0, errors = 0;
    GameEnv::setup([&] { ++completions; }, [&] { ++errors; });
    world.engine.runFrames(2);
    GameEnv::setup([&] { ++completions; }, [&] { ++errors; });
    // Both actions may be null; such a caller joins like the others but adds to neither count,
    // hence two completions from three calls.
    GameEnv::setup(nullptr, nullptr);
    EXPECT_TRUE(GameEnv::isDownloading());
    world.http->releaseAll();
    world.engine.runFrames(5);
    EXPECT_EQ(world.http->countRequests(kSettingsUrl), 1u);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(GameEnv::isDownloading());

    // A later set-up downloads again and refreshes the entries.
    world.prefs->setString("adenable", "stale");
    GameEnv::setup(nullptr, nullptr);
    // The client is still holding answers, so the new request needs its own release.
    world.http->releaseAll();
    world.engine.runFrames(5);
    EXPECT_EQ(world.http->countRequests(kSettingsUrl), 2u);
    EXPECT_EQ(world.prefs->getString("adenable", ""), "on");
}

TEST_F(GameEnvTest, OneJoinedCallerFailingLeavesTheOthersSucceeded) {
    world.http->hold(true);
    int firstErrors = 0, secondErrors = 0, secondCompletions = 0;
    // Callers are served separately: the exception from this one reaches its own error action and
    // does not stop the next.
    GameEnv::setup([] { throw std::runtime_error("first caller broke"); }, [&] { ++firstErrors; });
    GameEnv::setup([&] { ++secondCompletions; }, [&] { ++secondErrors; });
    world.http->releaseAll();
    world.engine.runFrames(30);
    EXPECT_EQ(firstErrors, 1);
    EXPECT_EQ(secondCompletions, 1);
    EXPECT_EQ(secondErrors, 0);
    // One caller that succeeds is enough to finish the step, whereas a lone caller that throws
    // leaves the flag false.
    EXPECT_TRUE(GameEnv::is設定完了());
    // The node that carried the download must be gone from under the environment object once the
    // step is over.
    EXPECT_EQ(world.engine.scenes().findActive("GameEnv")->child("XmlLoader"), nullptr);
}

TEST(GameEnvAbsent, SetupLogsThenReportsThroughTheErrorAction) {
    EnvWorld world;
    ASSERT_EQ(GameEnv::instance(), nullptr);
    int completions = 0, errors = 0;
    // With no environment object there is nothing to wait for: the error action runs inside the
    // call, without a frame.
    GameEnv::setup([&] { ++completions; }, [&] { ++errors; });
    EXPECT_TRUE(world.errorLogged("GameEnvがシーンに存在しない状況でセットアップが行われました"));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(completions, 0);
    GameEnv::setup(nullptr, nullptr);
    EXPECT_FALSE(GameEnv::is設定完了());
}

TEST_F(GameEnvTest, SceneChangesEmptyTheNameCacheButAnAdditiveLoadKeepsIt) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool emptied;
    };
    // The order matters for the last check: title, then st0 by its build number 2, after which
    // adding and removing st0 leaves the current number at 2.
    const Case cases[] = {
        {"シーン移動 by name", [] { GameEnv::シーン移動("title"); }, true},
        {"シーン移動 by number", [] { GameEnv::シーン移動(2); }, true},
        {"シーン追加", [] { GameEnv::シーン追加("st0"); }, false},
        {"シーン削除", [] { GameEnv::シーン削除("st0"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Seeded anew for each case; the reference is already dead, so only emptying the cache
        // removes the entry.
        SceneObject::cacheSceanObject.emplace("透明_01_cen_key", plat::Weak<SceneObject>());
        c.change();
        // Checked before a frame runs, because the cache is emptied by the call itself and not
        // when the new scene arrives.
        EXPECT_EQ(SceneObject::cacheSceanObject.empty(), c.emptied);
        world.engine.runFrames(1);
    }
    EXPECT_EQ(GameEnv::get現在のシーン番号(), 2);
}

TEST_F(GameEnvTest, SceneChangeCallbackRunsAfterEachChange) {
    int changes = 0;
    GameEnv::instance()->onシーン移動 = [&] {
        // The callback fires once the change is queued but before it is carried out. Additive
        // loads do not fire it, so three calls give two changes.
        EXPECT_TRUE(world.engine.scenes().hasPending());
        ++changes;
    };
    GameEnv::シーン移動("title");
    GameEnv::シーン移動(2);
    GameEnv::シーン追加("title");
    EXPECT_EQ(changes, 2);
}

TEST_F(GameEnvTest, SoundsGoToTheAudioServiceByName) {
    GameEnv::se再生("get");
    GameEnv::bgm再生("bgm_grandpa");
    GameEnv::bgm停止("bgm_grandpa");
    using E = plat::RecordingAudio::Event;
    ASSERT_EQ(world.audio->events.size(), 3u);
    EXPECT_EQ(world.audio->events[0].kind, E::Play);
    EXPECT_EQ(world.audio->events[0].item, "get");
    EXPECT_EQ(world.audio->events[1].kind, E::Loop);
    EXPECT_EQ(world.audio->events[2].kind, E::Stop);

    // Without an audio service a sound request must simply return; reaching the end of the test is
    // the check.
    world.engine.setService<plat::Audio>(nullptr);
    GameEnv::se再生("get");
}

TEST_F(GameEnvTest, PauseAndResumeReachTheirHandlers) {
    std::vector<std::string> calls;
    GameEnv::instance()->onアプリ一時停止 = [&] { calls.push_back("pause"); };
    GameEnv::instance()->onアプリ再開 = [&] {
        calls.push_back("resume");
        // An exception from a handler is caught and logged and does not escape setPaused.
        throw std::runtime_error("interstitial failed");
    };
    world.engine.setPaused(true);
    world.engine.setPaused(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_TRUE(world.errorLogged("interstitial failed"));
}

TEST_F(GameEnvTest, InstallIdIsMadeOnceAndKept) {
    const std::string id = GameEnv::get固有ID();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_EQ(GameEnv::get固有ID(), id);
    // The identifier is written to preferences on first use, and that entry is what later calls
    // must agree with.
    ASSERT_EQ(world.prefs->stored().count("uuid"), 1u);
    EXPECT_EQ(std::get<std::string>(world.prefs->stored().at("uuid")), id);
}

TEST_F(GameEnvTest, FrameRateIsTheEngines) {
    GameEnv::setフレームレート(30);
    EXPECT_EQ(world.engine.targetFrameRate(), 30);
}

}  // namespace
