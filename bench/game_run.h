// The game as shipped, run in this process against the stand-in server, for benchmarks that
// need the real scenes, services and stage code.
#pragma once
#include <pthread.h>
#include <time.h>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/data_dir.h"
#include "app/game_host.h"
#include "app/script/runner.h"
#include "app/script/script.h"
#include "app/services.h"
#include "platform/ads/network.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "server/stand_in_server.h"

namespace porumea::bench {

inline const std::string kRoot = PORUMEA_SOURCE_DIR;

// Seconds on a CPU clock (a thread's, the process's); 0 when it cannot be read.
inline double cpuSecondsOn(clockid_t clock) {
    timespec t{};
    if (clock_gettime(clock, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Discards what the run writes.
inline std::ostream& nowhere() {
    struct Null : std::streambuf {
        int overflow(int c) override { return c; }
    };
    static Null buffer;
    static std::ostream out(&buffer);
    return out;
}

// One stand-in server for the whole program, on a free loopback port.
class Server {
public:
    static Server& instance() {
        static Server s;
        return s;
    }
    int port() const { return port_; }
    const std::string& error() const { return error_; }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The CPU time its thread used so far, so a figure of the whole process can leave it out.
    double cpuSeconds() {
        clockid_t clock;
        if (!thread_.joinable() || pthread_getcpuclockid(thread_.native_handle(), &clock) != 0) return 0;
        return cpuSecondsOn(clock);
    }

private:
    Server() {
        auto keys = server::loadCipherKeys(kRoot + "/config/local.conf", error_);
        if (!keys) return;
        server_ = std::make_unique<server::StandInServer>(server::StandInServer::Options{*keys, kRoot + "/server/docs", {}});
        port_ = server_->bind(0, error_);
        if (port_ < 0) return;
        thread_ = std::thread([this] { server_->run(); });
    }
    ~Server() {
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    std::unique_ptr<server::StandInServer> server_;
    std::thread thread_;
    int port_ = -1;
    std::string error_;
};

// Class-wide state back at its program-start value, as a new process finds it: a benchmark runs
// the game many times in one process.
inline void startsAfresh() {
    plat::ads::Network::current().reset();
    resetGameClassState();
}

// The options of a run against the stand-in server with a fresh data folder.
inline Options runOptions(const std::string& dataDir) {
    Options o;
    o.dataDir = dataDir;
    o.root = kRoot;
    o.sets.push_back("server=" + Server::instance().address());
    return o;
}

// Runs the game up to its boot scene, then `body` with the engine and a script runner on the
// game's own host. Returns false when the run could not start.
inline bool withGame(const std::function<void(AppContext&, script::Runner&)>& body) {
    if (Server::instance().port() < 0) return false;
    startsAfresh();
    plat::Log::setEcho(false);
    TempDataDir data;
    Options o = runOptions(data.path());
    // Frames run unpaced, as in a script run: requests are answered by the time they are looked at.
    o.headless = true;
    AppParts parts = productParts();
    bool ran = false;
    parts.runFrontend = [&](AppContext& ctx) {
        // The same ads as a script run draws.
        plat::Random::set(std::make_shared<plat::SeededRandom>(kScriptSeed));
        GameHost host(ctx.engine, ctx.dataDir);
        script::Runner runner(host);
        body(ctx, runner);
        ran = true;
        return 0;
    };
    runApp(o, parts, nowhere(), nowhere());
    plat::Log::clear();
    return ran;
}

// Script lines, each of which must hold; false with the first failure in `failure`.
inline bool play(script::Runner& runner, const std::string& text, std::string& failure) {
    script::Script s = script::parseScript(text, "bench");
    if (!s.errors.empty()) {
        failure = s.errors.front();
        return false;
    }
    for (const auto& c : s.commands) {
        script::Outcome o = runner.execute(c);
        if (!o.ok()) {
            failure = c.where() + ": " + o.failure;
            return false;
        }
    }
    return true;
}

}  // namespace porumea::bench
