#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

using ::testing::IsEmpty;

// The game reads a scene file whole only when it first loads the scene, so a file that does not
// parse, or names a component or field the game does not have, is caught here for every scene.
TEST(SceneFiles, EveryShippedSceneParsesAndBuildsWithTheGamesComponents) {
    plat::Log::setEcho(false);
    plat::Engine engine;
    porumea::productParts().registerComponents();
    const std::string dir = std::string(PORUMEA_SOURCE_DIR) + "/scenes";
    EXPECT_THAT(engine.scenes().addSceneDir(dir), IsEmpty());
    int files = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        if (f.path().extension() != ".scene") continue;
        ++files;
        auto parsed = plat::parseSceneFile(f.path().string());
        ASSERT_NE(parsed.scene, nullptr) << f.path();
        std::vector<std::string> errors;
        for (const auto& root : parsed.scene->roots) engine.scenes().build(root, errors, parsed.scene->file);
        EXPECT_THAT(errors, IsEmpty()) << f.path();
    }
    EXPECT_GT(files, 0);
}

}  // namespace
