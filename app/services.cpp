/*
 * Prepares what one run of the game needs before its first frame. setUpGameServices takes the data
 * folder's lock before it opens the preferences store, so a folder that another game holds is
 * turned down before its store is touched. Either step can end the start with a message on err and
 * false; the services registered up to then stay on the engine. The HTTP client, the link opener
 * and the random source come last, chosen by whether the run is scripted or headless.
 */
#include "app/services.h"

#include "app/app.h"
#include "app/settled_http.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/io/curl_http.h"
#include "platform/io/sqlite_preferences.h"
#include "platform/io/system_url_opener.h"

namespace porumea {

// The link is logged before the base class records it, and the caller gets the base class's
// answer.
bool LoggingUrlOpener::open(const std::string& url) {
    plat::Log::info("link: " + url);
    return RecordingUrlOpener::open(url);
}

namespace {

// What the player can do when the data folder or its disk is why the game cannot go on.
std::string advice(plat::StorageFault fault, const std::string& dataDir, const std::string& reason) {
    switch (fault) {
        case plat::StorageFault::ReadOnly:
            return "the data folder " + dataDir + " cannot be written (" + reason +
                   "); make it writable, or play with another folder (--data DIR)";
        case plat::StorageFault::Full:
            return "the disk that holds the data folder " + dataDir + " is full (" + reason +
                   "); free some space on it, or play with another folder (--data DIR)";
        case plat::StorageFault::None:
            break;
    }
    // Reached when the fault is neither a read-only folder nor a full disk. setUpGameServices can
    // come here with any error number the lock gave, so the message is then the bare reason with
    // no advice.
    return reason;
}

}  // namespace

std::shared_ptr<plat::Preferences> openPreferences(const std::string& dataDir, std::ostream& err, bool throwaway) {
    plat::SqlitePreferences::Opened opened = plat::SqlitePreferences::open(
        plat::SqlitePreferences::fileIn(dataDir), plat::SqlitePreferences::WhenDamaged::SetAside);
    if (!opened.store) {
        if (opened.fault == plat::StorageFault::None)
            err << "porumea: cannot open the preferences store in " << dataDir << ": " << opened.error << std::endl;
        else
            err << "porumea: " << advice(opened.fault, dataDir, opened.error) << std::endl;
        return nullptr;
    }
    // A damaged store does not stop the game: the old file is kept under another name, a store is
    // still returned, and the player's notice goes to the log instead of err.
    if (!opened.setAside.empty())
        plat::Log::error("porumea: " + opened.error + "; it is kept as " + opened.setAside +
                         " and the game starts with a fresh store");
    for (const std::string& line : opened.skipped) plat::Log::error("porumea: " + line);
    // What reaches the file is read again by a restart within the run; nothing outlives the run.
    std::string error;
    // stopSyncing is tried for throwaway folders only. If it fails, the store is still returned
    // and used; the run just goes on with the slower writes.
    if (throwaway && !opened.store->stopSyncing(error)) plat::Log::error("porumea: the preferences store: " + error);
    // The store is a member of opened, so a plain return would try to copy it; std::move hands it
    // over.
    return std::move(opened.store);
}

bool setUpGameServices(AppContext& ctx, std::ostream& err) {
    plat::Engine& e = ctx.engine;
    e.setService<plat::Config>(std::make_shared<plat::Config>(ctx.config));

    plat::DataFolderLock::Taken taken = plat::DataFolderLock::take(ctx.dataDir);
    if (!taken.lock) {
        if (taken.busy)
            err << "porumea: " << taken.error << "; close that game first, or play with another folder (--data DIR)"
                << std::endl;
        else
            err << "porumea: " << advice(plat::storageFaultOf(taken.errorNumber), ctx.dataDir, taken.error) << std::endl;
        return false;
    }
    // Kept in ctx so that the lock outlives this function; left in taken, it would be destroyed at
    // the return, while the game still uses the folder.
    ctx.dataFolderLock = std::move(taken.lock);

    auto prefs = openPreferences(ctx.dataDir, err, ctx.throwawayData);
    if (!prefs) return false;
    e.setService<plat::Preferences>(prefs);

    std::vector<std::string> problems;
    // A bad time-out setting is reported on err but does not stop the start: the run goes on with
    // the value getInt returns.
    const int timeout = ctx.config.getInt("request_timeout_s", plat::CurlHttp::kDefaultTimeoutSeconds, &problems);
    for (const auto& p : problems) err << p << "\n";
    std::shared_ptr<plat::Http> http = std::make_shared<plat::CurlHttp>(timeout);
    // Scripted and headless frames run as fast as they can; a frontend paces its frames.
    const bool unpaced = ctx.options.script || ctx.options.headless;
    e.setService<plat::Http>(std::make_shared<SettledHttp>(
        std::move(http), unpaced ? SettledHttp::Mode::Always : SettledHttp::Mode::WhenAhead));

    // Only a person at a window or a console gets a browser; scripted runs just log the link.
    if (unpaced) e.setService<plat::UrlOpener>(std::make_shared<LoggingUrlOpener>());
    else e.setService<plat::UrlOpener>(std::make_shared<plat::SystemUrlOpener>());
    // Only a script fixes the seed, so its draws repeat from run to run. A headless run without a
    // script is unpaced too, yet gets the source without the fixed seed.
    if (ctx.options.script) plat::Random::set(std::make_shared<plat::SeededRandom>(kScriptSeed));
    else plat::Random::set(std::make_shared<plat::SeededRandom>());
    return true;
}

}  // namespace porumea
