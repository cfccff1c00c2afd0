/*
 * Builds one run of the game and takes it down again. Settings come first, because they help to
 * choose the data folder; then the engine gets its components, scene index, audio and services,
 * and last come the host and the player of the run, which is a script, a frontend or a bounded
 * headless play. The steps share their results through one AppContext, and the AppParts passed in
 * decide which optional steps happen. A step that fails during setup ends the run with status 1
 * and its reason on a stream.
 */
#include "app/app.h"

#include <cstdlib>
#include <filesystem>

#include "ad/ad.h"
#include "app/data_dir.h"
#include "app/game_host.h"
#include "app/services.h"
#include "entry/register_entry.h"
#include "env/register_env.h"
#include "framework/register.h"
#include "framework/register_ui.h"
#include "shell/register.h"
#include "stages/st0/st0.h"
#include "stages/st1/st1.h"
#include "stages/st2/st2.h"
#include "stages/st3/st3.h"
#include "stages/st4/st4.h"
#include "stages/st5/st5.h"
#include "stages/riddle/riddle_stage.h"
#include "app/script/runner.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/ui.h"

#ifndef PORUMEA_SOURCE_DIR
#define PORUMEA_SOURCE_DIR "."
#endif

namespace porumea {
namespace {

// The error_code overload does not throw, so a missing or unreadable path simply counts as no
// file.
bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Plays one script and returns the exit status. A single line that does not parse keeps the whole
// script from starting, so no commands run ahead of a mistake further down. earlierFailures is the
// number of errors found while indexing the scenes.
int runScript(script::ScriptHost& host, const std::string& file, int earlierFailures, std::ostream& out) {
    script::Script parsed = script::parseScriptFile(file);
    for (const auto& e : parsed.errors) out << e << "\n";
    if (!parsed.errors.empty()) {
        out << file << ": not run: " << parsed.errors.size() << " line(s) do not parse" << std::endl;
        return 1;
    }
    script::Runner runner(host);
    const int failed = runner.run(parsed.commands, out);
    // A scene file that did not parse when the run loaded it fails the run, whatever the lines say.
    const auto& broken = host.engine().scenes().loadErrors();
    for (const auto& e : broken) out << e << "\n";
    const size_t lines = parsed.commands.size();
    if (failed == 0) out << file << ": all " << lines << " lines held" << std::endl;
    else out << file << ": " << failed << " of " << lines << " lines failed" << std::endl;
    // The summary above counts script lines only, while the status also needs clean scene files.
    // With 5 lines held and one indexing error the output says that all 5 held, yet the result is
    // 1.
    return failed == 0 && earlierFailures == 0 && broken.empty() ? 0 : 1;
}

}  // namespace

// Leaves both frontend members null. A caller that wants a window or the console fills them in
// before runApp; otherwise the run is headless.
AppParts productParts() {
    AppParts parts;
    parts.registerComponents = [] {
        plat::registerUiComponents();
        com::quorbel::adv::registerFrameworkComponents();
        com::quorbel::adv::registerFrameworkUiComponents();
        com::quorbel::adv::registerEnvComponents();
        com::quorbel::ad::registerAdComponents();
        registerShellComponents();
        registerStage0Components();
        registerStage1Components();
        registerStage2Components();
        registerStage3Components();
        registerStage4Components();
        registerStage5Components();
        riddle::registerStageComponents();
        entry::registerEntryComponents();
    };
    parts.setUpServices = setUpGameServices;
    // Runs only when runApp calls it, after dataDir and throwawayData have their final values in
    // the context.
    parts.makeHost = [](AppContext& ctx) { return std::make_unique<GameHost>(ctx.engine, ctx.dataDir, ctx.throwawayData); };
    return parts;
}

int runApp(const Options& o, const AppParts& parts, std::ostream& out, std::ostream& err) {
    const std::string root = resolveRoot(o, std::getenv("PORUMEA_ROOT"), PORUMEA_SOURCE_DIR);
    const bool scripted = o.script.has_value();

    std::vector<std::string> problems;
    plat::Config config;
    const std::string devConfig = root + "/config/local.conf";
    // A file named by --config replaces the development file; the two are not merged.
    if (o.configFile) config = plat::Config::load(*o.configFile, problems);
    else if (isFile(devConfig)) config = plat::Config::load(devConfig, problems);
    // Overrides go on after the file is loaded, so they meet the file's values and not the other
    // way round.
    for (const auto& s : o.sets) config.applyOverride(s);
    if (!problems.empty()) {
        for (const auto& p : problems) err << p << "\n";
        return 1;
    }

    // A script run never touches a real preferences store unless --data names one.
    std::unique_ptr<TempDataDir> temp;
    std::string dataDir;
    if (o.dataDir) {
        dataDir = *o.dataDir;
    } else if (scripted) {
        temp = std::make_unique<TempDataDir>();
        if (temp->path().empty()) {
            err << "porumea: cannot make a temporary data folder" << std::endl;
            return 1;
        }
        dataDir = temp->path();
    } else {
        // The configured data_dir counts only here: --data goes before it, and a script without
        // --data gets a temporary folder whatever the settings say.
        dataDir = config.get("data_dir").value_or(defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
    }
    // Written back so that code reading the settings and code reading dataDir see the same folder.
    config.set("data_dir", dataDir);

    if (scripted) plat::Log::setEchoLevel(plat::LogLevel::Error);
    // Locals die in reverse order, and the declarations rely on it: the engine is gone before temp
    // removes its folder, and the context and script frontend, which refer to the engine, go
    // before the engine does.
    plat::Engine engine;
    // Must come before any scene is loaded, since scene data refers to components by their
    // registered names.
    if (parts.registerComponents) parts.registerComponents();
    const std::string assets = o.assetsDir.value_or(root + "/assets");
    plat::Resources::current().setAssetsDir(assets);
    std::vector<std::string> sceneDirs = o.sceneDirs;
    // The default folder is used only when no --scenes was given; naming one folder drops the
    // default.
    if (sceneDirs.empty()) sceneDirs.push_back(root + "/scenes");
    // A scene file is read whole only when its scene is first loaded.
    int sceneErrors = 0;
    for (const auto& dir : sceneDirs) {
        // Indexing errors do not stop the run. They are printed and counted, and the count later
        // turns a script's or a headless run's status into 1.
        for (const auto& e : engine.scenes().indexSceneDir(dir)) {
            (scripted ? out : err) << e << "\n";
            ++sceneErrors;
        }
    }
    auto audio = std::make_shared<plat::RecordingAudio>();
    engine.setService<plat::Audio>(audio);

    // The settings are moved into the context, so from here on they must be read through
    // ctx.config.
    AppContext ctx{o, std::move(config), root, dataDir, sceneDirs, assets, engine, audio, nullptr};
    ctx.throwawayData = temp != nullptr;
    if (parts.setUpServices && !parts.setUpServices(ctx, err)) return 1;
    std::unique_ptr<script::ScriptHost> host =
        parts.makeHost ? parts.makeHost(ctx) : std::make_unique<script::ScriptHost>(engine);

    std::shared_ptr<void> scriptFrontend;
    if (scripted && parts.openScriptFrontend && !(scriptFrontend = parts.openScriptFrontend(ctx, err))) return 1;

    const bool haveBoot = engine.scenes().nameOfBuild(0).has_value();
    if (haveBoot) {
        engine.scenes().requestLoad(0, false);
        // The same number of frames as GameHost::kStartFrames, so a script's restart brings the
        // game as far as this first start.
        engine.runFrames(2);
    }

    int status = 0;
    if (scripted) {
        status = runScript(*host, *o.script, sceneErrors, out);
    } else if (!haveBoot) {
        err << "porumea: no boot scene (build number 0) in";
        for (const auto& d : sceneDirs) err << " " << d;
        err << std::endl;
        status = 1;
    } else if (parts.runFrontend) {
        status = parts.runFrontend(ctx);
    } else {
        engine.runSeconds(kHeadlessBootSeconds);
        out << "porumea: headless run without a frontend; ran the boot scene for " << kHeadlessBootSeconds
            << " s (" << engine.frameCount() << " frames)" << std::endl;
        std::string loaded;
        // Persistent scenes are left out of the names, which are joined as in "a, b".
        for (const auto& s : engine.scenes().scenes())
            if (!s->persistent()) loaded += (loaded.empty() ? "" : ", ") + s->name();
        out << "porumea: the run ended on the scene " << (loaded.empty() ? "none" : loaded) << std::endl;
        status = sceneErrors == 0 ? 0 : 1;
    }
    // The host keeps a reference to the engine, so it goes before the engine is shut down.
    host.reset();
    engine.shutdown();
    return status;
}

}  // namespace porumea
