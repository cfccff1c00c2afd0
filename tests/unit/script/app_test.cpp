/*
 * These tests run the whole application inside the test process and check what a user would see:
 * the exit status, the two output streams, the log and the files left behind. The fixture gives
 * each test an empty root folder, and run() passes its arguments through parseOptions to runApp.
 * The product's own parts are used except for the host factory, which also notes the data folder
 * the run settled on. Tests write their scenes, scripts and configuration into the root before
 * they call run().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "platform/core/log.h"
#include "platform/io/data_folder_lock.h"
#include "platform/io/sqlite_preferences.h"
#include "tests/support/storage_faults.h"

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
        // The process number keeps test processes that run at the same time apart. The folder is
        // removed first because an earlier process with the same number may have left one behind.
        root = fs::temp_directory_path() / ("porumea_app_test_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        // Runs without --data open the store in the user's data home; keep it inside the root.
        setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
        parts = productParts();
        // Called in the middle of a run, once the data folder is known. The fields it fills stay
        // empty when a run stops earlier, and a test below uses that as proof.
        parts.makeHost = [this](AppContext& ctx) {
            seenDataDir = ctx.dataDir;
            seenConfigDataDir = ctx.config.get("data_dir").value_or("");
            // Must be noted here, since a temporary data folder is already gone when runApp
            // returns.
            dataDirExisted = fs::is_directory(ctx.dataDir);
            return std::make_unique<script::ScriptHost>(ctx.engine);
        };
    }
    ~AppRun() override {
        fs::remove_all(root);
        // The echo level is shared by the whole process, so it is set back for the tests that
        // follow.
        plat::Log::setEchoLevel(plat::LogLevel::Info);
    }

    // The path is relative to the root and its folder must exist, since a stream does not create
    // one. The stream is a temporary and closes at the end of the statement, so the text is on
    // file before a run starts.
    void write(const fs::path& file, const std::string& text) { std::ofstream(root / file) << text; }

    // Both streams are emptied first, so they hold the output of the latest run only. A parse
    // error fails the test but does not stop the run.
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
    // build=0 makes this the boot scene, the one a run starts with.
    write("scenes/boot.scene", "scene Game/Scene/boot build=0\nnode Canvas\n  Canvas\n");
    write("ok.play", "expect scene boot\nframes 2\n");
    EXPECT_EQ(run({"--headless", "--script", (root / "ok.play").string()}), 0);
    EXPECT_THAT(out.str(), HasSubstr("ok.play: all 2 lines held"));
    EXPECT_TRUE(dataDirExisted);
    // Without --data or a configured folder, this run gets a temporary one with this name. The
    // configuration must give the same path, so that code reading either of them agrees.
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
    // The first line is valid, yet it must not run either: one line that cannot be parsed stops
    // the whole script beforehand.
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
    // A folder the user has named must outlive the run, unlike the temporary one.
    EXPECT_TRUE(fs::is_directory(root / "data"));
}

// Collects the texts of the error lines since the log was last cleared, in the order they were
// written.
std::vector<std::string> errorLines() {
    std::vector<std::string> errors;
    for (const auto& l : plat::Log::lines())
        if (l.level == plat::LogLevel::Error) errors.push_back(l.text);
    return errors;
}

// Runs SQL on a store as another program would.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) ADD_FAILURE() << sql << ": " << message;
    // SQLite allocates the message, so SQLite has to free it. The call accepts null, which is the
    // value after a success.
    sqlite3_free(message);
    // Closed before the game opens the same file, so this connection holds no lock on it.
    sqlite3_close(db);
}

TEST_F(AppRun, ADamagedStoreIsKeptAsideWithOneErrorLineAndTheGameStartsWithAFreshOne) {
    // `make` writes the unusable store at the given path, and `reason` is the part of the error
    // line that explains what is wrong with it.
    struct Case {
        const char* name;
        std::function<void(const fs::path& store)> make;
        const char* reason;
    };
    // The first file is plain text. The second is a valid database whose entries table has other
    // columns, so a check that only asks whether SQLite can open the file would let it through.
    const Case cases[] = {
        {"not a database", [&](const fs::path& store) { std::ofstream(store) << "player=1\nscore=99\n"; },
         "is damaged: file is not a database"},
        {"a table of another shape",
         [&](const fs::path& store) { runSql(store, "CREATE TABLE entries(name TEXT, data BLOB); PRAGMA user_version=1"); },
         "is damaged: the file is not a store of this game (its entries table has the columns name, data"},
    };
    write("ok.play", "frames 1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one root and one log. Without a fresh folder and an empty log, the
        // counts of kept files and error lines would include those of the case before.
        plat::Log::clear();
        fs::remove_all(root / "data");
        fs::create_directories(root / "data");
        c.make(root / "data/preferences.sqlite");
        std::ifstream made(root / "data/preferences.sqlite", std::ios::binary);
        // Holds the bytes from before the run, to prove that the file set aside is unchanged. The
        // empty braces stand for the end of the stream.
        const std::string before(std::istreambuf_iterator<char>(made), {});
        EXPECT_EQ(run({"--data", (root / "data").string(), "--script", (root / "ok.play").string()}), 0) << err.str();
        std::vector<std::string> aside;
        for (const auto& e : fs::directory_iterator(root / "data"))
            if (e.path().filename().string().starts_with("preferences.sqlite.damaged-")) aside.push_back(e.path().string());
        // Stops the test here if nothing was set aside, because aside[0] is read next.
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream kept(aside[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), before);
        const std::vector<std::string> errors = errorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(c.reason));
        // The error line must name the full path of the kept file, so that the player can find it.
        EXPECT_THAT(errors[0], HasSubstr("it is kept as " + aside[0]));
    }
}

TEST_F(AppRun, RowsTheStoreCannotReadAreLeftOutWithOneLineEachAndTheRestIsPlayed) {
    write("ok.play", "frames 1\n");
    const fs::path store = root / "data/preferences.sqlite";
    {
        auto prefs = plat::SqlitePreferences::open(store.string());
        ASSERT_TRUE(prefs);
        prefs->setString("quorbeldata_0", "AAEAAAD/////AQAAAAAAAAAMAgAAAA==");
        ASSERT_TRUE(prefs->flush());
    }
    runSql(store, "PRAGMA ignore_check_constraints=1; INSERT INTO entries VALUES ('odd', 7, 'x');"
                  "INSERT INTO entries VALUES ('odder', 9, 'y')");
    EXPECT_EQ(run({"--data", (root / "data").string(), "--script", (root / "ok.play").string()}), 0) << err.str();
    const std::vector<std::string> errors = errorLines();
    // One line per row that cannot be read, in the order odd, odder.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[0], HasSubstr("the entry \"odd\" is left out"));
    EXPECT_THAT(errors[1], HasSubstr("the entry \"odder\" is left out"));
    // The readable entry must survive the run unchanged. A few bad rows do not make the whole
    // store damaged, so no file may have been set aside either.
    EXPECT_EQ(plat::SqlitePreferences::open(store.string())->getString("quorbeldata_0"),
              "AAEAAAD/////AQAAAAAAAAAMAgAAAA==");
    for (const auto& e : fs::directory_iterator(root / "data"))
        EXPECT_FALSE(e.path().filename().string().starts_with("preferences.sqlite.damaged-"));
}

// The player is told which folder and what to do, on one line, and the game does not start.
TEST_F(AppRun, AReadOnlyDataFolderOrAFullDiskStopsTheRunWithWhatToDo) {
    write("ok.play", "frames 1\n");
    const std::string data = (root / "data").string();
    // `said` is the wording that comes right before the folder's path in the message, and `full`
    // picks which fault is set up.
    const struct {
        const char* name;
        bool full;
        const char* said;
    } cases[] = {
        {"a full disk", true, "the disk that holds the data folder " },
        {"a read-only folder", false, "the data folder "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data);
        // Declared outside the block, so the faults cover the run alone while its result is
        // checked afterwards.
        int status;
        {
            // Each case sets up just one of the two. Both objects are destroyed at the closing
            // brace, before the next case removes and creates the folder again.
            std::optional<porumea::test::FullDisk> full;
            std::optional<porumea::test::ReadOnlyFolder> readOnly;
            if (c.full) full.emplace();
            else readOnly.emplace(data);
            status = run({"--data", data, "--script", (root / "ok.play").string()});
        }
        EXPECT_EQ(status, 1);
        const std::string said = err.str();
        // A single line break in the whole error stream means that the player gets one line and
        // nothing after it.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_THAT(said, HasSubstr(std::string(c.said) + data));
        EXPECT_THAT(said, HasSubstr(c.full ? "free some space on it" : "make it writable"));
        EXPECT_THAT(said, HasSubstr("or play with another folder (--data DIR)"));
    }
}

TEST_F(AppRun, AFolderAnotherGameIsUsingStopsTheRunAtOnceWithOneLine) {
    write("ok.play", "frames 1\n");
    const std::string data = (root / "data").string();
    // The test takes the lock itself and so plays the part of the other game. A refusal would come
    // with an error text, which the assertion prints.
    plat::DataFolderLock::Taken other = plat::DataFolderLock::take(data);
    ASSERT_TRUE(other.lock) << other.error;
    EXPECT_EQ(run({"--data", data, "--script", (root / "ok.play").string()}), 1);
    // The host factory never ran, so the run was stopped before the game was set up. The missing
    // store file below shows that the lock is asked for before the store is created.
    EXPECT_EQ(seenDataDir, "") << "the run went on";
    const std::string said = err.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_THAT(said, HasSubstr("porumea: another game is using the data folder " + data));
    EXPECT_FALSE(fs::exists(root / "data" / "preferences.sqlite"));

    // Once the lock is released the same command must succeed, so the refused run has left nothing
    // behind that blocks the folder.
    other.lock.reset();
    EXPECT_EQ(run({"--data", data, "--script", (root / "ok.play").string()}), 0) << err.str();
}

// A scene file is read whole when its scene is first loaded; its "scene" line at start.
TEST_F(AppRun, SceneFileErrorsFailAScriptRun) {
    // The rect has two numbers instead of four. The scene line is valid, so the error appears only
    // when goto loads the scene.
    write("scenes/broken.scene", "scene Game/Scene/broken\nnode A\n  rect 1 2\n");
    write("ok.play", "frames 1\ngoto broken\n");
    EXPECT_EQ(run({"--script", (root / "ok.play").string()}), 1);
    EXPECT_THAT(out.str(), HasSubstr("broken.scene:3: rect takes x y w h, or stretch"));

    // The script no longer visits a broken scene, yet the run must fail, because the first line of
    // each scene file is read at the start. The faulty broken.scene is still in the folder but is
    // not loaded this time.
    write("scenes/nameless.scene", "node A\n");
    write("ok.play", "frames 1\n");
    EXPECT_EQ(run({"--script", (root / "ok.play").string()}), 1);
    EXPECT_THAT(out.str(), HasSubstr("nameless.scene:1: the file must begin with 'scene PATH'"));
}

TEST_F(AppRun, HeadlessWithoutAScriptPlaysTheBootSceneForABoundedTime) {
    write("scenes/boot.scene", "scene Game/Scene/boot build=0\nnode Canvas\n  Canvas\n");
    // No script can end this run, so the time limit has to. Reaching it counts as success.
    EXPECT_EQ(run({"--headless"}), 0);
    EXPECT_THAT(out.str(), HasSubstr("headless run without a frontend; ran the boot scene for 10 s"));
}

TEST_F(AppRun, HeadlessWithoutABootSceneSaysSo) {
    // The scenes folder exists but is empty, so the message is about the missing boot scene and
    // not about the folder.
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
    // The folder from the configuration is used instead of a temporary one, even in a headless
    // run.
    EXPECT_EQ(seenDataDir, (root / "from_config").string());
    // The same file is given again with --set on top, and the value from the command line must win
    // over the one in the file.
    EXPECT_EQ(run({"--config", (root / "good.conf").string(), "--set", "data_dir=" + (root / "from_set").string(),
                   "--headless"}),
              0);
    EXPECT_EQ(seenDataDir, (root / "from_set").string());
    // A configuration file named on the command line must be readable. Its absence is an error and
    // does not fall back to defaults.
    EXPECT_EQ(run({"--config", (root / "missing.conf").string(), "--headless"}), 1);
    EXPECT_THAT(err.str(), HasSubstr("missing.conf: cannot read the file"));
}

}  // namespace
}  // namespace porumea
