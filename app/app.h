#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script/host.h"
#include "platform/codec/config.h"
#include "platform/core/audio.h"
#include "platform/core/engine.h"
#include "platform/io/data_folder_lock.h"

namespace porumea {

// One run of the game: its settings, folders, engine and the audio that records what it played.
struct AppContext {
    const Options& options;
    plat::Config config;  // data_dir holds the folder this run uses
    std::string root;
    std::string dataDir;
    std::vector<std::string> sceneDirs;
    std::string assetsDir;
    plat::Engine& engine;
    std::shared_ptr<plat::RecordingAudio> audio;
    // Held for the whole run once the services are set up: no second game on the same folder.
    std::unique_ptr<plat::DataFolderLock> dataFolderLock;
    // The data folder is the run's own and goes with it (a script run without --data).
    bool throwawayData = false;
};

// What a build puts into a run: the components scene data may name, and the host scripts talk to.
struct AppParts {
    std::function<void()> registerComponents;
    // Null: the engine-level host.
    std::function<std::unique_ptr<script::ScriptHost>(AppContext&)> makeHost;
    // The engine's services beyond the recording audio; false (the reason on the stream) ends
    // the run. Null: none.
    std::function<bool(AppContext&, std::ostream&)> setUpServices;
    // Plays the game for a person (a window or the console) instead of the headless boot run;
    // returns the exit status. Null: headless.
    std::function<int(AppContext&)> runFrontend;
    // For a script: a frontend that draws while the script plays (a window, whose screenshots
    // the script's `shot` lines take), kept for the run. Null: none; null result: cannot open.
    std::function<std::shared_ptr<void>(AppContext&, std::ostream& err)> openScriptFrontend;
};

// The parts of the game as shipped.
AppParts productParts();

// Runs the game: a play script when one is given (exit 0 when every line held, 1 otherwise),
// else the parts' frontend when they have one, else the boot scene headless for a bounded time.
// Without --config the repository's config/local.conf is read when there is one.
int runApp(const Options& options, const AppParts& parts, std::ostream& out, std::ostream& err);

// Frame time a headless run without a script lets the boot scene play.
constexpr double kHeadlessBootSeconds = 10;

}  // namespace porumea
