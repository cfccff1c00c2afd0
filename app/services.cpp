#include "app/services.h"

#include "app/app.h"
#include "app/settled_http.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/io/curl_http.h"
#include "platform/io/sqlite_preferences.h"
#include "platform/io/system_url_opener.h"

namespace porumea {

// Script runs draw the same ads every time.
constexpr uint64_t kScriptSeed = 20240601;

bool LoggingUrlOpener::open(const std::string& url) {
    plat::Log::info("link: " + url);
    return RecordingUrlOpener::open(url);
}

std::shared_ptr<plat::Preferences> openPreferences(const std::string& dataDir, std::ostream& err) {
    std::string error, aside;
    std::shared_ptr<plat::Preferences> store =
        plat::SqlitePreferences::openSettingDamageAside(plat::SqlitePreferences::fileIn(dataDir), &error, &aside);
    if (!store) err << "porumea: cannot open the preferences store in " << dataDir << ": " << error << std::endl;
    else if (!aside.empty())
        plat::Log::error("porumea: " + error + "; it is kept as " + aside + " and the game starts with a fresh store");
    return store;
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
            err << "porumea: " << taken.error << std::endl;
        return false;
    }
    ctx.dataFolderLock = std::move(taken.lock);

    auto prefs = openPreferences(ctx.dataDir, err);
    if (!prefs) return false;
    e.setService<plat::Preferences>(prefs);

    std::vector<std::string> problems;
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
    if (ctx.options.script) plat::Random::set(std::make_shared<plat::SeededRandom>(kScriptSeed));
    else plat::Random::set(std::make_shared<plat::SeededRandom>());
    return true;
}

}  // namespace porumea
