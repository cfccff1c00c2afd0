/*
 * Exercises the object pool's reuse and trimming through a one-node scene, then the screenshot's
 * path from a fake screen to a PNG file and back into memory. The pool tests share a fixture that
 * loads the scene and finds the pool in it. The file test replaces the static screen reader, lets
 * the engine run the capture routine to its end, and checks the written file before the loaded
 * picture, because the two have different heights.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "env/game_env.h"
#include "env/object_pool.h"
#include "env/register_env.h"
#include "env/screen_shot.h"
#include "env_world.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::ObjectPool;
using com::quorbel::adv::RgbPicture;
using com::quorbel::adv::ScreenShot;

namespace {

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before the load, so that the scene text can name ObjectPool as a
        // component.
        com::quorbel::adv::registerEnvComponents();
        world.load("scene test/pool\nnode Pool\n  ObjectPool\n");
        pool = world.engine.scenes().findActive("Pool")->getComponent<ObjectPool>();
        ASSERT_NE(pool, nullptr);
        spark.name = "spark";
    }

    EnvWorld world;
    ObjectPool* pool = nullptr;
    plat::NodeDesc spark;
};

TEST_F(ObjectPoolTest, AReleasedCopyIsHandedOutAgainMovedAndActive) {
    plat::Node* first = pool->_GetObject(spark, {10, 20});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), &pool->node());
    pool->_ReleaseObject(first, false);
    EXPECT_FALSE(first->activeSelf());

    plat::Node* again = pool->_GetObject(spark, {-5, 7});
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->rect.x, -5);
    EXPECT_EQ(again->rect.y, 7);
    // The first copy is active again, so this request cannot reuse it and a second copy is made.
    EXPECT_NE(pool->_GetObject(spark, {}), first);
    EXPECT_EQ(pool->copiesOf(spark), 2u);
}

TEST_F(ObjectPoolTest, TrimmingKeepsTheExpectedNumberAndNeverAnActiveCopy) {
    std::vector<plat::Node*> copies;
    for (int i = 0; i < 26; ++i) copies.push_back(pool->_GetObject(spark, {}));
    for (int i = 0; i < 25; ++i) pool->_ReleaseObject(copies[i], false);
    // Of 26 copies one is still active, so trimming to 20 keeps that one and 19 released ones. The
    // count drops at once; the child nodes are counted after a frame has run.
    pool->PoolCheck();
    EXPECT_EQ(pool->copiesOf(spark), 20u);
    world.engine.runFrames(1);
    EXPECT_EQ(pool->node().children().size(), 20u);
    EXPECT_TRUE(copies[25]->activeSelf());

    pool->RemoveOnject(0);
    EXPECT_EQ(pool->copiesOf(spark), 1u);
}

TEST_F(ObjectPoolTest, ACopyDestroyedFromOutsideIsDroppedAtTheNextRequest) {
    plat::Node* a = pool->_GetObject(spark, {});
    pool->_GetObject(spark, {});
    world.engine.destroy(a);
    world.engine.runFrames(1);
    // One of two copies is gone and the other is active, so a new one is made. The count is 2
    // again; it would be 3 if the destroyed copy were still listed.
    pool->_GetObject(spark, {});
    EXPECT_EQ(pool->copiesOf(spark), 2u);
}

TEST(ScreenShotSizes, FollowTheScreensProportion) {
    // The width is cut, not rounded: 500 * 1080 / 1920 is 281.25, and 580 * 640 / 1136 is 326.76,
    // which still gives 326.
    EXPECT_EQ(ScreenShot::widthForHeight(500, 1080, 1920), 281);
    EXPECT_EQ(ScreenShot::widthForHeight(580, 1080, 1920), 326);
    EXPECT_EQ(ScreenShot::widthForHeight(580, 640, 1136), 326);
}

TEST(ScreenShotFile, TakenScaledToAHeightOf500AndReadBackAt580) {
    EnvWorld world;
    com::quorbel::adv::registerEnvComponents();
    GameEnv::setScreenSize(1080, 1920);
    world.load("scene test/env\nnode GameEnv\n  GameEnv\n");
    EnvTempDir dir;
    world.config->set("data_dir", dir.path().string());
    ScreenShot::screenReader = [] {
        RgbPicture screen = RgbPicture::blank(1080, 1920);
        for (size_t i = 0; i < screen.rgb.size(); i += 3) screen.rgb[i] = 200;
        return std::optional<RgbPicture>(screen);
    };
    bool done = false;
    world.engine.startRoutine(GameEnv::instance(), ScreenShot::ITakeScreenShot([&] { done = true; }));
    world.engine.runFrames(3);
    // The reader is static, so it is reset before the first ASSERT, which could leave the test
    // early and hand the fake to later tests.
    ScreenShot::screenReader = nullptr;
    ASSERT_TRUE(done);
    EXPECT_EQ(ScreenShot::FilePath(), dir.file("Screenshot.png"));

    auto bytes = ScreenShot::ReadPngFile(ScreenShot::FilePath());
    ASSERT_TRUE(bytes);
    auto written = ScreenShot::decodePng(*bytes);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->width, 281);
    EXPECT_EQ(written->height, 500);
    EXPECT_EQ(written->rgb[0], 200);

    RgbPicture loaded = ScreenShot::LoadScreenShot();
    EXPECT_EQ(loaded.width, 326);
    EXPECT_EQ(loaded.height, 580);
    EXPECT_EQ(loaded.name, "スクショ");
    EXPECT_EQ(loaded.rgb[0], 200);
}

TEST(ScreenShotFile, AMissingFileGivesABlankPictureAndTwoLines) {
    EnvWorld world;
    const size_t before = plat::Log::size();
    RgbPicture p = ScreenShot::LoadScreenShot("/nonexistent/Screenshot.png", 10, 20);
    EXPECT_EQ(p.width, 10);
    EXPECT_EQ(p.height, 20);
    EXPECT_EQ(p.rgb, std::vector<uint8_t>(10 * 20 * 3, 0));
    EXPECT_EQ(plat::Log::countContaining("/nonexistent/Screenshot.png", before), 2u);
}

}  // namespace
