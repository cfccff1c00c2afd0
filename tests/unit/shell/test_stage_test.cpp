#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/views.h"
#include "shell/hint.h"
#include "shell_world.h"
#include "test_stage.h"

namespace shelltest {
namespace {

// The shell over the test stage of tests/scenes, as the play script drives it, with fake ads.
class TestStageTest : public ShellWorld {
protected:
    void SetUp() override {
        registerShellTestStage();
        for (const char* file : {"st90.scene", "st91.scene"}) {
            const std::string path = std::string(PORUMEA_SOURCE_DIR) + "/tests/scenes/" + file;
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            for (const auto& e : engine.scenes().addSceneText(text.str(), path)) ADD_FAILURE() << e;
        }
        environmentReady();
        fakeAds();
        prefs->setString("広告報酬Zorp比率", "0");
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((std::string(PORUMEA_SOURCE_DIR) + "/server/docs/hints.xml").c_str()));
        frames(1);
        ASSERT_NE(hint::instance.get(), nullptr);
        hint::instance->ヒント作成(doc);
    }
    void go(const std::string& scene) {
        GameEnv::シーン移動(scene);
        arrive(scene);
    }
    // Frames until the stage scene that a button asked for has loaded and been set up.
    void arrive(const std::string& scene) {
        engine.step();
        for (int i = 0; i < 8 && !(testStage() && testStage()->基礎 && testStage()->基礎->setupDone()); ++i)
            engine.step();
        ASSERT_TRUE(sceneLoaded(scene));
        ASSERT_TRUE(testStage() && testStage()->基礎->setupDone()) << scene;
    }
    teststage* testStage() {
        plat::Node* n = node("Stage");
        return n ? n->getComponent<teststage>() : nullptr;
    }
    gamebase& shell() { return *testStage()->基礎.get(); }
    std::string closeUp() { return shell().UpViews->表示中か ? shell().UpViews->表示中のview名() : ""; }
    void useKeyOnDoor() {
        ASSERT_TRUE(tap("アイテム00"));
        ASSERT_EQ(shell().itembox->選択中アイテム名, "z_itm_key");
        ASSERT_TRUE(tap("透明_door"));
        EXPECT_EQ(closeUp(), "");
        engine.runSeconds(0.5);
    }
};

TEST_F(TestStageTest, FromTheFirstRoomThroughAGameOverAndTheJointScreenToTheAllClear) {
    go("st90");
    EXPECT_EQ(GameStat::get値("ステージ", ""), "90");
    EXPECT_EQ(shell().Views->表示中のview名(), "bg01");
    EXPECT_EQ(shell().hintIdSource(), "9001");
    EXPECT_FALSE(active("閉じるボタン"));

    // Two stacked close-ups, each closed by the shell's close button.
    ASSERT_TRUE(tap("透明_box"));
    ASSERT_TRUE(tap("透明_box_inner"));
    EXPECT_EQ(closeUp(), "up_box_inner");
    ASSERT_TRUE(tap("閉じるボタン"));
    EXPECT_EQ(closeUp(), "up_box");
    ASSERT_TRUE(tap("閉じるボタン"));
    EXPECT_EQ(closeUp(), "");
    EXPECT_FALSE(tap("閉じるボタン"));

    // The key: picked up with its close-up, then opened again from the item box.
    ASSERT_TRUE(tap("透明_key"));
    EXPECT_EQ(closeUp(), "z_itm_key");
    EXPECT_EQ(GameStat::get値("itm_key", ""), "true");
    EXPECT_EQ(shell().hintIdSource(), "9002");
    ASSERT_TRUE(tap("閉じるボタン"));
    ASSERT_TRUE(tap("アイテム00"));
    ASSERT_TRUE(tap("アイテム00"));
    EXPECT_EQ(closeUp(), "z_itm_key");
    EXPECT_EQ(gamebase::現在のフッター, "up");
    ASSERT_TRUE(tap("閉じるボタン"));

    // The menu over the stage, closed again.
    ASSERT_TRUE(tap("HELPボタン"));
    engine.step();
    EXPECT_EQ(frontView(), "メニューview");
    ASSERT_TRUE(tap("閉じるボタンinメニュー"));
    EXPECT_EQ(frontView(), "");

    // A hint level opened by a rewarded video.
    ASSERT_TRUE(tap("HELPTESTボタン"));
    EXPECT_EQ(frontView(), "ヒントview");
    ASSERT_TRUE(tap("ヒントボタン"));
    ASSERT_TRUE(video->finish);
    video->finish(false);
    engine.step();
    EXPECT_EQ(prefs->getInt("9002ヒント1", 0), 1);
    EXPECT_EQ(text("ヒントテキスト"), "鍵の形に注目。");
    ASSERT_TRUE(tap("閉じるボタンinヒント"));

    // The trap: game over, and the retry brings the same stage back with the key in the box.
    ASSERT_TRUE(tap("透明_trap"));
    EXPECT_EQ(frontView(), "ジョイントview_2");
    EXPECT_EQ(GameStat::get値("最終クリア", "absent"), "absent");
    ASSERT_TRUE(tap("リトライ_2"));
    arrive("st90");
    EXPECT_EQ(frontView(), "");
    EXPECT_EQ(shell().itembox->items(), (std::vector<std::string>{"z_itm_key"}));
    EXPECT_FALSE(active("透明_key"));

    // The door: the joint screen, and Next leads to stage 91.
    useKeyOnDoor();
    EXPECT_EQ(GameStat::get値("proc90_door入力成功", ""), "true");
    EXPECT_EQ(frontView(), "ジョイント待ちview");
    ASSERT_TRUE(tap("ジョイント表示"));
    engine.runSeconds(1);
    EXPECT_EQ(frontView(), "ジョイントview");
    EXPECT_EQ(text("場所テキスト"), "90");
    ASSERT_TRUE(tap("Nextinジョイント"));
    arrive("st91");
    EXPECT_EQ(GameStat::get値("ステージ", ""), "91");

    // Stage 91 has keys of its own: stage 90's key and game over do not show here.
    EXPECT_TRUE(shell().itembox->items().empty());
    EXPECT_TRUE(active("透明_key"));
    EXPECT_EQ(GameStat::get値("ex1_err", "absent"), "absent");
    ASSERT_TRUE(tap("透明_key"));
    ASSERT_TRUE(tap("閉じるボタン"));

    // Stage 91's door ends in the all-clear screen with its links.
    useKeyOnDoor();
    EXPECT_EQ(frontView(), "オールクリアview");
    EXPECT_EQ(GameStat::get値("最終クリア", ""), "91");
    ASSERT_TRUE(tap("レビューinオールクリア"));
    ASSERT_TRUE(tap("バグ報告ボタンinオールクリア"));
    ASSERT_EQ(urls->opened.size(), 2u);
    EXPECT_TRUE(urls->opened[1].starts_with("mailto:"));
    EXPECT_EQ(count("urlllll="), 2u) << "the joint and all-clear screens each sent a notice, the game over none";
}

}  // namespace
}  // namespace shelltest
