/*
 * Runs the settings download through a real HTTP client and a real SQLite store, against a local
 * server or a socket that stays silent. RealWorld wires the services into an engine, loads the
 * environment scene and then steps frames until the setup reports completion or an error. The
 * tests read the outcome from the two counters, the log and a second handle on the store, which
 * shows what reached the disk. The environment's hooks are static, so each world clears the slot
 * table hook on the way in and out.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pugixml.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "env/game_env.h"
#include "env/register_env.h"
#include "env/xml_loader.h"
#include "framework/scene_object.h"
#include "platform/codec/config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "platform/io/curl_http.h"
#include "platform/io/sqlite_preferences.h"
#include "tests/unit/server/server_fixture.h"

namespace {

using namespace std::chrono_literals;
using com::quorbel::GameEnv;

constexpr const char* kEnvScene =
    "scene MyGameAsset/Scene/gameenv build=0\n"
    "node GameEnv\n"
    "  GameEnv camera=MainCamera\n"
    "  node MainCamera\n"
    "    Camera\n";

// The game's environment with its real services: the SQLite store in a fresh data folder, the
// libcurl client, and the development configuration pointed at the given server.
struct RealWorld {
    // The services are registered before the scene is loaded, so that the environment can find
    // them as it comes up. Within this constructor, errors is the local list of configuration
    // errors and not the counter member.
    explicit RealWorld(const std::string& server, int timeoutSeconds = 10) {
        plat::Log::setEcho(false);
        plat::Log::clear();
        std::vector<std::string> errors;
        config = std::make_shared<plat::Config>(plat::Config::load(developmentConfig(), errors));
        config->set("server", server);
        std::string error;
        prefs = plat::SqlitePreferences::open(plat::SqlitePreferences::fileIn(data.path().string()), &error);
        engine.setService<plat::Config>(config);
        engine.setService<plat::Preferences>(prefs);
        engine.setService<plat::Http>(std::make_shared<plat::CurlHttp>(timeoutSeconds));

        plat::registerUiComponents();
        com::quorbel::adv::registerEnvComponents();
        com::quorbel::adv::SceneObject::setキャッシュをする(false);
        GameEnv::adSlotTableBuilder = nullptr;
        engine.scenes().addSceneText(kEnvScene, "gameenv.scene");
        engine.scenes().loadNow("gameenv", true);
    }
    // The hook is static and may hold references to a test's locals, so it must not outlive the
    // test.
    ~RealWorld() { GameEnv::adSlotTableBuilder = nullptr; }

    // Runs the settings step to its end, frame by frame, for at most the deadline.
    void setUpSettings(std::chrono::seconds deadline) {
        GameEnv::setup([this] { ++completions; }, [this] { ++errors; });
        const auto end = std::chrono::steady_clock::now() + deadline;
        // Either callback ends the wait. If the deadline passes first, both counters stay 0 and
        // the tests' checks on them fail.
        while (completions + errors == 0 && std::chrono::steady_clock::now() < end) {
            engine.runFrames(1);
            // The transfer runs in real time, so the loop yields between frames instead of
            // spinning.
            std::this_thread::sleep_for(2ms);
        }
        // Two more frames give a second, unwanted callback the chance to show up in the counters.
        engine.runFrames(2);
    }

    // What a restart of the game would read from the store.
    std::unique_ptr<plat::SqlitePreferences> reopenStore() const {
        return plat::SqlitePreferences::open(plat::SqlitePreferences::fileIn(data.path().string()));
    }

    // Declared first and so destroyed last, after the engine and the store that has its file in
    // this folder.
    TempDir data;
    plat::Engine engine;
    std::shared_ptr<plat::Config> config;
    std::shared_ptr<plat::Preferences> prefs;
    int completions = 0;
    int errors = 0;
};

TEST(SettingsDownload, StoresEveryEntryOfTheServedDocumentDurably) {
    ServerGuard server(repoPath("server/docs"));
    ASSERT_NE(server.port(), 0) << server.process().errorOutput();
    RealWorld world(server.url(""));
    ASSERT_NE(GameEnv::instance(), nullptr);
    ASSERT_NE(world.prefs, nullptr);
    int slotTables = 0;
    // Set after the world is built, because RealWorld's constructor clears this hook.
    GameEnv::adSlotTableBuilder = [&](const pugi::xml_document&) { ++slotTables; };

    world.setUpSettings(15s);
    ASSERT_EQ(world.completions, 1) << "errors: " << world.errors;
    EXPECT_EQ(world.errors, 0);
    EXPECT_TRUE(GameEnv::is設定完了());
    EXPECT_EQ(slotTables, 1);

    pugi::xml_document served;
    ASSERT_TRUE(served.load_file(repoPath("server/docs/settings.xml").c_str()));
    const auto stored = world.reopenStore();
    ASSERT_NE(stored, nullptr);
    size_t entries = 0;
    // Compares the store with the file on disk, entry by entry. If a name occurred twice with
    // different values, one of the two comparisons would fail.
    for (const pugi::xpath_node& conf : served.select_nodes("//conf")) {
        const std::string name = conf.node().attribute("name").value();
        EXPECT_EQ(stored->getString(name), conf.node().attribute("value").value()) << name;
        ++entries;
    }
    // Keeps the loop from passing on a document with no or few entries.
    EXPECT_GE(entries, 7u);
}

// A listener that takes connections into its backlog and never answers them.
class SilentListener {
public:
    // The port is left at 0 in the address, so the system picks a free one and getsockname reads
    // it back. If any step fails, port_ stays 0, which the test checks. The kernel completes
    // connections for a listening socket without accept, so a client connects and then waits for
    // an answer.
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    ~SilentListener() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor twice.
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(SettingsDownload, AServerThatNeverAnswersEndsInTheErrorPathAfterTheTimeOut) {
    SilentListener listener;
    ASSERT_NE(listener.port(), 0);
    // A one-second client time-out. The 10-second bound below leaves room for slow machines yet
    // stays under the 15-second deadline, so a run that merely hit the deadline cannot pass.
    RealWorld world("http://127.0.0.1:" + std::to_string(listener.port()), 1);

    const auto start = std::chrono::steady_clock::now();
    world.setUpSettings(15s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(world.completions, 0);
    EXPECT_EQ(world.errors, 1);
    EXPECT_FALSE(GameEnv::is設定完了());
    EXPECT_TRUE(plat::Log::contains("cannt load confstring"));
    EXPECT_TRUE(plat::Log::contains("timed out"));
    EXPECT_TRUE(plat::Log::contains("GAMEENV失敗"));
    EXPECT_FALSE(world.reopenStore()->hasKey("adenable"));
}

TEST(SettingsDownload, AMissingDocumentEndsInTheErrorPathAndStoresNothing) {
    // The server starts and answers, but has no settings document to serve. This covers a failure
    // by response, where the silent listener covers one by time-out.
    TempDir emptyDocs;
    ServerGuard server(emptyDocs.path().string());
    ASSERT_NE(server.port(), 0) << server.process().errorOutput();
    RealWorld world(server.url(""));

    world.setUpSettings(15s);
    EXPECT_EQ(world.completions, 0);
    EXPECT_EQ(world.errors, 1);
    EXPECT_FALSE(GameEnv::is設定完了());
    EXPECT_TRUE(plat::Log::contains("GAMEENV失敗"));
    EXPECT_TRUE(world.reopenStore()->keys().empty());
}

}  // namespace
