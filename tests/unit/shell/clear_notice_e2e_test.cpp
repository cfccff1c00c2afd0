/*
 * Drives the shell through a real server process on loopback, using the libcurl client in place of
 * the scripted one the fixture normally uses. The set-up starts the server first, then writes its
 * address and the development cipher values into the configuration. The tests step the engine
 * until the server's own log or the hint table shows that an exchange took place.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/io/curl_http.h"
#include "shell/hint.h"
#include "shell_world.h"
#include "tests/unit/server/server_fixture.h"

namespace shelltest {
namespace {

using namespace std::chrono_literals;

// The shell over the libcurl client against porumea-server on loopback.
class ClearNoticeE2E : public ShellWorld {
protected:
    void SetUp() override {
        server = std::make_unique<ServerGuard>(repoPath("server/docs"), reports.file("reports.log"));
        ASSERT_NE(server->port(), 0) << server->process().errorOutput();
        std::vector<std::string> errors;
        const plat::Config dev = plat::Config::load(developmentConfig(), errors);
        config->set("server", server->url(""));
        config->set("cipher_key", dev.get("cipher_key", ""));
        config->set("cipher_iv", dev.get("cipher_iv", ""));
        // The engine gets the only reference to this client, so replacing the service in the
        // tear-down releases it before the server is stopped.
        engine.setService<plat::Http>(std::make_shared<plat::CurlHttp>(10));
    }
    void TearDown() override {
        // The client's kept-alive connection would hold the server's shutdown up.
        engine.shutdown();
        engine.setService<plat::Http>(http);
        server.reset();
    }
    // Frames at a pace the loopback answers keep up with, until the condition holds.
    template <class F>
    bool runUntil(F done, std::chrono::seconds deadline = 15s) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!done() && std::chrono::steady_clock::now() < end) {
            engine.step();
            std::this_thread::sleep_for(2ms);
        }
        // Asked once more after the loop, so a condition that came true in the last step before
        // the deadline still counts.
        return done();
    }
    std::string reportLog() { return readFile(reports.path() / "reports.log"); }

    TempDir reports;
    std::unique_ptr<ServerGuard> server;
};

TEST_F(ClearNoticeE2E, TheJointScreenReportsTheStageJustCleared) {
    environmentReady();
    enterStage();
    GameStat::set値("ステージ", "6");
    base()->ジョイント表示();
    const std::string expected =
        "/tarnwick/stage.php?os=android&version=100&aid=10048&u=" + GameEnv::get固有ID() + "&last_clear_stage=6";
    ASSERT_TRUE(runUntil([&] { return reportLog().find(expected) != std::string::npos; })) << reportLog();
    // The log line proves only that the request arrived. Two more frames give the notice time to
    // take up the answer before the failure message is ruled out.
    frames(2);
    EXPECT_FALSE(logged("cannt load confstring"));
    EXPECT_EQ(GameStat::get値("最終クリア", ""), "6");
}

TEST_F(ClearNoticeE2E, TheHintDocumentOfTheServerIsReadForTheTestHints) {
    environmentReady();
    ASSERT_TRUE(runUntil([] { return hint::getヒント1("9001") != hint::kProblem; }));
    EXPECT_EQ(hint::getヒント2("9001"), "引き出しの取っ手が\n少し光っている。");
}

}  // namespace
}  // namespace shelltest
