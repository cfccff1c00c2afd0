/*
 * Taps the shell's common pick-ups in a scene built from text and checks what each tap changes:
 * the sound, the item box, the saved flag and the close-up. The fixture loads an item box scene
 * and a scene with one button per entry of commonItems::kPickups, then collects the box and the
 * view set in a FakeBase. A test passes that base to アイテム初期設定 before it taps, since the buttons
 * have no handler until then.
 */
#include "shell/common_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/game_stat.h"
#include "framework/scene_object.h"
#include "framework/views.h"
#include "item_box_scene.h"
#include "platform/core/audio.h"
#include "platform/io/preferences.h"
#include "scene_fixture.h"
#include "shell/many_item_box.h"

namespace {

using com::quorbel::adv::GameStat;
using com::quorbel::adv::GameViewsForFront;
using com::quorbel::adv::SceneObject;

// Builds the scene from the kPickups table, so a new entry there gets its button without a change
// here. The buttons are 30 wide and 40 apart, at x = -250, -210 and so on, so they do not overlap
// and a tap meets just one.
std::string commonScene() {
    std::string s = "scene Test/common\nnode 状態\n  GameStat\nnode 共通\n  commonItems\nnode Up\n  Canvas\n";
    s += "  node UpViews\n    GameViewsForFront\n";
    s += "    node アップコイン\n      GameView\n      Image\n";
    int i = 0;
    for (const auto& item : commonItems::kPickups) {
        s += std::string("  node ") + item.object + "\n";
        s += "    rect " + std::to_string(-250 + 40 * i++) + " 400 30 30\n    SceneObject\n    Image\n    Button\n";
    }
    return s;
}

// The parts of the shell base the pick-ups take.
struct FakeBase {
    manyItemBox* itembox = nullptr;
    GameViewsForFront* UpViews = nullptr;
};

class CommonItemsTest : public SceneFixture {
protected:
    void SetUp() override {
        engine.setService<plat::Preferences>(std::make_shared<plat::MemoryPreferences>());
        engine.setService<plat::Audio>(audio);
        load(itemBoxScene(18), "Test/items");
        load(commonScene(), "Test/common");
        engine.step();
        // The box is looked up by its object name and then cast; a missing box or one of another
        // type gives null, which the assertions below catch.
        base.itembox = dynamic_cast<manyItemBox*>(com::quorbel::adv::ui::ItemBox::Find("アイテムボックス"));
        base.UpViews = GameViewsForFront::Find("UpViews");
        ASSERT_NE(base.itembox, nullptr);
        ASSERT_NE(base.UpViews, nullptr);
        ASSERT_NE(commonItems::instance.get(), nullptr);
    }
    std::shared_ptr<plat::RecordingAudio> audio = std::make_shared<plat::RecordingAudio>();
    FakeBase base;
};

TEST_F(CommonItemsTest, NothingIsBoundUntilTheSetUpIsCalled) {
    for (const auto& item : commonItems::kPickups) EXPECT_FALSE(SceneObject::FindOrNull(item.object)->getOnClick()) << item.object;
}

TEST_F(CommonItemsTest, EachPickUpAddsItsItemSetsItsFlagAndOpensItsCloseUp) {
    commonItems::instance->アイテム初期設定(base);
    for (const auto& item : commonItems::kPickups) {
        // Cleared in each round, so the single event expected below belongs to this tap.
        audio->events.clear();
        EXPECT_TRUE(tap(item.object).clicked) << item.object;
        ASSERT_EQ(audio->events.size(), 1u);
        EXPECT_EQ(audio->events[0].item, "get");
        // A new item goes to the front of the box.
        EXPECT_EQ(base.itembox->items().front(), item.itemId);
        EXPECT_TRUE(GameStat::get状態(item.stateKey, false)) << item.stateKey;
        ASSERT_FALSE(base.UpViews->views.empty());
        // No close-up is closed between the rounds, so the latest one is the last in the list.
        EXPECT_EQ(base.UpViews->views.back(), item.itemId);
        // The picked object stays.
        EXPECT_TRUE(SceneObject::FindOrNull(item.object)->getアクティブ());
    }
    EXPECT_EQ(base.itembox->items().size(), 12u);
    EXPECT_EQ(base.itembox->cells()[0]->アイテム画像パス, commonItems::kPicture);
    // Twelve items need the second page.
    EXPECT_TRUE(SceneObject::FindOrNull("アイテム右ボタン")->getアクティブ());
}

TEST_F(CommonItemsTest, ATapAfterTheComponentIsGoneDoesNothing) {
    commonItems::instance->アイテム初期設定(base);
    engine.destroy(node("共通"));
    // The destroyed node is gone only after a step; the instance check relies on it.
    engine.step();
    EXPECT_EQ(commonItems::instance.get(), nullptr);
    // The button belongs to another node and still takes the click; its handler then finds no
    // component and neither plays a sound nor adds an item.
    EXPECT_TRUE(tap("コイン").clicked);
    EXPECT_TRUE(audio->events.empty());
    EXPECT_TRUE(base.itembox->items().empty());
}

TEST_F(CommonItemsTest, AMissingItemBoxIsLoggedAndTheRestStillHappens) {
    // Only the item box is missing, so the flag and the close-up can show that the handler carries
    // on after logging the error.
    FakeBase partial{nullptr, base.UpViews};
    commonItems::instance->アイテム初期設定(partial);
    EXPECT_TRUE(tap("電球").clicked);
    EXPECT_EQ(errorsContaining("commonItems: アイテムボックスがありません item=アップ電球"), 1u);
    EXPECT_TRUE(GameStat::get状態("電球_取得", false));
    EXPECT_EQ(base.UpViews->views.back(), "アップ電球");
}

}  // namespace
