#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "platform/core/log.h"
#include "platform/io/data_folder_lock.h"

namespace porumea {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A root folder of its own per test: scenes, a script, no configuration.
class AppRun : public ::testing::Test {
protected:
    AppRun() {
        plat::Log::setEcho(false);
        plat::Log::clear();
        root = fs::temp_directory_path() / ("porumea_app_test_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        // Runs without --data open the store in the user's data home; keep it inside the root.
        setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
        parts = productParts();
        parts.makeHost = [this](AppContext& ctx) {
            seenDataDir = ctx.dataDir;
            seenConfigDataDir = ctx.config.get("data_dir").value_or("");
            dataDirExisted = fs::is_directory(ctx.dataDir);
            return std::make_unique<script::ScriptHost>(ctx.engine);
        };
    }
    ~AppRun() override {
        fs::remove_all(root);
        plat::Log::setEchoLevel(plat::LogLevel::Info);
    }

    void write(const fs::path& file, const std::string& text) { std::ofstream(root / file) << text; }

    int run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", root.string()});
        auto p = parseOptions(args);
        EXPECT_EQ(p.error, "");
        out.str("");
        err.str("");
        return runApp(p.options, parts, out, err);
    }

    fs::path root;
    AppParts parts;
    std::ostringstream out, err;
    std::string seenDataDir, seenConfigDataDir;
    bool dataDirExisted = false;
};

TEST_F(AppRun, AScriptRunsAgainstTheBootSceneInAFreshDataFolderRemovedAfterwards) {
    write("scenes/boot.scene", "scene Game/Scene/boot build=0\nnode Canvas\n  Canvas\n");
    write("ok.play", "expect scene boot\nframes 2\n");
    EXPECT_EQ(run({"--headless", "--script", (root / "ok.play").string()}), 0);
    EXPECT_THAT(out.str(), HasSubstr("ok.play: all 2 lines held"));
    EXPECT_TRUE(dataDirExisted);
    EXPECT_THAT(seenDataDir, HasSubstr("porumea-data-"));
    EXPECT_EQ(seenConfigDataDir, seenDataDir);
    EXPECT_FALSE(fs::exists(seenDataDir));
}

TEST_F(AppRun, AFailingLineMakesTheRunExitOneWithFileAndLine) {
    write("bad.play", "# first\nexpect scene nowhere\nframes 1\n");
    const std::string script = (root / "bad.play").string();
    EXPECT_EQ(run({"--headless", "--script", script}), 1);
    EXPECT_THAT(out.str(), HasSubstr(script + ":2: expect scene: nowhere is not loaded (loaded: none)"));
    EXPECT_THAT(out.str(), HasSubstr(script + ": 1 of 2 lines failed"));
}

TEST_F(AppRun, AScriptThatDoesNotParseIsNotRun) {
    write("syntax.play", "frames 1\nframes none\n");
    const std::string script = (root / "syntax.play").string();
    EXPECT_EQ(run({"--headless", "--script", script}), 1);
    EXPECT_THAT(out.str(), HasSubstr(script + ":2: frames: 'none' is not a whole number"));
    EXPECT_THAT(out.str(), HasSubstr("not run"));
}

TEST_F(AppRun, GivenDataFolderIsUsedAndKept) {
    write("ok.play", "frames 1\n");
    fs::create_directories(root / "data");
    EXPECT_EQ(run({"--data", (root / "data").string(), "--script", (root / "ok.play").string()}), 0);
    EXPECT_EQ(seenDataDir, (root / "data").string());
    EXPECT_TRUE(fs::is_directory(root / "data"));
}

TEST_F(AppRun, ADamagedStoreIsKeptAsideWithOneErrorLineAndTheGameStartsWithAFreshOne) {
    write("ok.play", "frames 1\n");
    fs::create_directories(root / "data");
    write("data/preferences.sqlite", "player=1\nscore=99\n");
    EXPECT_EQ(run({"--data", (root / "data").string(), "--script", (root / "ok.play").string()}), 0) << err.str();
    std::vector<std::string> aside;
    for (const auto& e : fs::directory_iterator(root / "data"))
        if (e.path().filename().string().starts_with("preferences.sqlite.damaged-")) aside.push_back(e.path().string());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(aside[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "player=1\nscore=99\n");
    std::vector<std::string> errors;
    for (const auto& l : plat::Log::lines())
        if (l.level == plat::LogLevel::Error) errors.push_back(l.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("is damaged: file is not a database"));
    EXPECT_THAT(errors[0], HasSubstr("it is kept as " + aside[0]));
}

TEST_F(AppRun, AFolderAnotherGameIsUsingStopsTheRunAtOnceWithOneLine) {
    write("ok.play", "frames 1\n");
    const std::string data = (root / "data").string();
    plat::DataFolderLock::Taken other = plat::DataFolderLock::take(data);
    ASSERT_TRUE(other.lock) << other.error;
    EXPECT_EQ(run({"--data", data, "--script", (root / "ok.play").string()}), 1);
    EXPECT_EQ(seenDataDir, "") << "the run went on";
    const std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_THAT(said, HasSubstr("porumea: another game is using the data folder " + data));
    EXPECT_FALSE(fs::exists(root / "data" / "preferences.sqlite"));

    other.lock.reset();
    EXPECT_EQ(run({"--data", data, "--script", (root / "ok.play").string()}), 0) << err.str();
}

TEST_F(AppRun, SceneFileErrorsFailAScriptRun) {
    write("scenes/broken.scene", "scene Game/Scene/broken\nnode A\n  rect 1 2\n");
    write("ok.play", "frames 1\n");
    EXPECT_EQ(run({"--script", (root / "ok.play").string()}), 1);
    EXPECT_THAT(out.str(), HasSubstr("broken.scene:3: rect takes x y w h, or stretch"));
}

TEST_F(AppRun, HeadlessWithoutAScriptPlaysTheBootSceneForABoundedTime) {
    write("scenes/boot.scene", "scene Game/Scene/boot build=0\nnode Canvas\n  Canvas\n");
    EXPECT_EQ(run({"--headless"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("headless run without a frontend; ran the boot scene for 10 s"));
}

TEST_F(AppRun, HeadlessWithoutABootSceneSaysSo) {
    EXPECT_EQ(run({"--headless", "--scenes", (root / "scenes").string()}), 1);
    EXPECT_THAT(err.str(), HasSubstr("no boot scene (build number 0)"));
}

TEST_F(AppRun, ConfigurationErrorsStopTheRunAndSetOverridesApply) {
    write("bad.conf", "server http://x\n");
    EXPECT_EQ(run({"--config", (root / "bad.conf").string(), "--headless"}), 1);
    EXPECT_THAT(err.str(), HasSubstr("bad.conf:1:"));

    write("good.conf", "data_dir = " + (root / "from_config").string() + "\n");
    write("scenes/boot.scene", "scene Game/Scene/boot build=0\nnode Canvas\n  Canvas\n");
    EXPECT_EQ(run({"--config", (root / "good.conf").string(), "--headless"}), 0);
    EXPECT_EQ(seenDataDir, (root / "from_config").string());
    EXPECT_EQ(run({"--config", (root / "good.conf").string(), "--set", "data_dir=" + (root / "from_set").string(),
                   "--headless"}),
              0);
    EXPECT_EQ(seenDataDir, (root / "from_set").string());
    EXPECT_EQ(run({"--config", (root / "missing.conf").string(), "--headless"}), 1);
    EXPECT_THAT(err.str(), HasSubstr("missing.conf: cannot read the file"));
}

}  // namespace
}  // namespace porumea
