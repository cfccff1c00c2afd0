/*
 * Checks that a canvas component gets its camera from a replaceable source and tries again every
 * five frames until there is one. The fixture installs a source that answers null until ready is
 * set, and the tests load two canvases, advance frames and count the retry lines in the log.
 * Sorting order and unloading during the wait are checked with the same scene.
 */
#include <memory>

#include "fixture.h"

using adv::GameCanvas;

namespace {

const char* kCanvas = R"(scene test/canvas
node Canvas
  Canvas sorting=3
  GameCanvas 表示レイヤー順=12
node Plain
  Canvas sorting=4
  GameCanvas
)";

constexpr const char* kRetry = "GameEnvが見つかりませんでした。5fps後に取得再試行します";

// Stands in for the environment object: a camera that exists only once `ready` is set.
class GameCanvasTest : public FrameworkFixture {
protected:
    GameCanvasTest() {
        // The camera's node belongs to the fixture and not to a scene, so unloading a scene leaves
        // it alone.
        cameraNode->addComponent<plat::Camera>();
        // The source is class-wide and captures this fixture. The base fixture resets it before
        // and after each test.
        GameCanvas::cameraSource = [this]() -> plat::Camera* {
            return ready ? cameraNode->getComponent<plat::Camera>() : nullptr;
        };
    }
    plat::Camera* cameraOf(std::string_view canvas) { return node(canvas)->getComponent<plat::Canvas>()->camera.get(); }
    size_t retries() { return linesContaining(plat::LogLevel::Info, kRetry); }

    std::unique_ptr<plat::Node> cameraNode = std::make_unique<plat::Node>("camera");
    bool ready = false;
};

TEST_F(GameCanvasTest, ACanvasCreatedBeforeTheEnvironmentRetriesEveryFiveFrames) {
    load(kCanvas, "test/canvas");
    EXPECT_EQ(retries(), 2u) << "each canvas looks once when it is created";
    engine.runFrames(4);
    EXPECT_EQ(retries(), 2u);
    engine.step();
    EXPECT_EQ(retries(), 4u);
    engine.runFrames(5);
    EXPECT_EQ(retries(), 6u);

    ready = true;
    // Two canvases log two lines at creation, two at frame 5 and two at frame 10. The try at frame
    // 15 finds the camera, so the count stays at 6.
    engine.runFrames(5);
    EXPECT_EQ(cameraOf("Canvas"), cameraNode->getComponent<plat::Camera>());
    EXPECT_EQ(cameraOf("Plain"), cameraNode->getComponent<plat::Camera>());
    engine.runFrames(20);
    EXPECT_EQ(retries(), 6u) << "no more tries once the camera is set";
}

TEST_F(GameCanvasTest, WithTheEnvironmentPresentTheCameraIsSetAtCreation) {
    ready = true;
    load(kCanvas, "test/canvas");
    EXPECT_EQ(cameraOf("Canvas"), cameraNode->getComponent<plat::Camera>());
    EXPECT_EQ(retries(), 0u);
}

TEST_F(GameCanvasTest, NoSourceCountsAsNoEnvironment) {
    GameCanvas::cameraSource = nullptr;
    load(kCanvas, "test/canvas");
    engine.runFrames(5);
    // Two tries at creation and two at frame 5.
    EXPECT_EQ(retries(), 4u);
    EXPECT_EQ(cameraOf("Canvas"), nullptr);
}

TEST_F(GameCanvasTest, TheLayerOrderOfTheDataBecomesTheSortingOrder) {
    load(kCanvas, "test/canvas");
    EXPECT_EQ(node("Canvas")->getComponent<plat::Canvas>()->sortingOrder, 12);
    EXPECT_EQ(node("Canvas")->getComponent<GameCanvas>()->表示レイヤー順, 12);
    EXPECT_EQ(node("Plain")->getComponent<plat::Canvas>()->sortingOrder, 4) << "not given: the canvas keeps its own";
}

TEST_F(GameCanvasTest, ACanvasUnloadedWhileWaitingStopsTrying) {
    load(kCanvas, "test/canvas");
    engine.scenes().requestUnload("test/canvas");
    engine.step();
    ready = true;
    engine.runFrames(10);
    // Only the two lines from creation remain, although ten frames would have held further tries.
    EXPECT_EQ(retries(), 2u);
}

}  // namespace
