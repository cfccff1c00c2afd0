#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "platform/core/url_opener.h"
#include "platform/io/preferences.h"

namespace porumea {

struct AppContext;

// Script runs draw the same ads every time.
constexpr uint64_t kScriptSeed = 20240601;

// Sets the engine's services for a run of the game: the configuration, the preferences store
// in the run's data folder, HTTP over libcurl with the configured time-out (settled: see
// SettledHttp), the URL opener and the random source. False, with the reason on err, when the store cannot be opened.
bool setUpGameServices(AppContext& ctx, std::ostream& err);

// Opens the preferences store of a data folder; null with the reason on err. A throwaway
// folder (removed when the run ends) gets a store that does not wait for the disk.
std::shared_ptr<plat::Preferences> openPreferences(const std::string& dataDir, std::ostream& err,
                                                   bool throwaway = false);

// Headless runs open no browser: the link is logged ("link: URL") and remembered.
class LoggingUrlOpener : public plat::RecordingUrlOpener {
public:
    bool open(const std::string& url) override;
};

}  // namespace porumea
