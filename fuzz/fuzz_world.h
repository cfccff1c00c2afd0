#pragma once
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_host.h"
#include "app/services.h"
#include "platform/ads/network.h"
#include "platform/codec/config.h"
#include "platform/core/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/io/fake_http.h"
#include "platform/io/preferences.h"

namespace porumea::fuzz {

inline std::string sourceFile(const std::string& relative) {
    std::ifstream in(std::string(PORUMEA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The repository's development configuration, with its cipher keys.
inline const plat::Config& developmentConfig() {
    static const plat::Config config = [] {
        std::vector<std::string> errors;
        return plat::Config::parse(sourceFile("config/local.conf"), "config/local.conf", errors);
    }();
    return config;
}

// One engine with the services of a game run, kept in memory: the development configuration,
// a memory preferences store, scripted HTTP, recording audio, a logging URL opener and a seeded
// random source. Whatever the run left in class-wide state is reset when it ends, and the log
// is emptied, so inputs do not build on each other.
struct World {
    World() {
        plat::Log::setEcho(false);
        plat::Log::clear();
        engine.setService<plat::Config>(std::make_shared<plat::Config>(developmentConfig()));
        engine.setService<plat::Preferences>(prefs);
        engine.setService<plat::Http>(http);
        engine.setService<plat::Audio>(std::make_shared<plat::RecordingAudio>());
        engine.setService<plat::UrlOpener>(std::make_shared<LoggingUrlOpener>());
        plat::Random::set(std::make_shared<plat::SeededRandom>(1));
    }
    ~World() {
        engine.shutdown();
        plat::ads::Network::current().reset();
        resetGameClassState();
        plat::Log::clear();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::shared_ptr<plat::MemoryPreferences> prefs = std::make_shared<plat::MemoryPreferences>();
    std::shared_ptr<plat::FakeHttp> http = std::make_shared<plat::FakeHttp>();
    plat::Engine engine;
};

}  // namespace porumea::fuzz
