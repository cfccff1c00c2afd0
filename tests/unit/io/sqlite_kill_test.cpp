#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/io/sqlite_preferences.h"
#include "save_loop.h"
#include "temp_dir.h"

namespace plat {
namespace {

using namespace std::chrono_literals;

// A child process running the save loop, its standard output on a pipe.
class SaveLoopChild {
public:
    explicit SaveLoopChild(const std::string& store) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            execl(PREFS_SAVE_LOOP, PREFS_SAVE_LOOP, store.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~SaveLoopChild() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    bool started() const { return pid_ > 0 && out_ >= 0; }

    // Waits until the child has reported a flushed generation; false after the deadline or EOF.
    bool waitForReport(std::chrono::milliseconds deadline) {
        auto end = std::chrono::steady_clock::now() + deadline;
        while (last_ < 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left <= 0ms) return false;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            if (!readSome()) return false;
        }
        return true;
    }

    // Kills with SIGKILL, reaps, and reads what was reported before; true when SIGKILL ended it.
    bool killAndReap() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        while (readSome()) {
        }
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // The last generation the child reported as flushed; -1 when none.
    long long lastReported() const { return last_; }

private:
    bool readSome() {
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending_.find('\n')) != std::string::npos; pending_.erase(0, nl + 1))
            last_ = std::stoll(pending_.substr(0, nl));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    std::string pending_;
    long long last_ = -1;
};

// A process killed at any moment of its save loop leaves a store that opens, with every entry
// from one and the same committed generation: the last one reported or the one after it, whose
// flush had committed when the kill came.
TEST(SqlitePreferencesKill, EveryEntryHoldsItsOldOrItsNewValue) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string store = dir.file("prefs.sqlite");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 15000);

    constexpr int kKills = 20;
    long long committed = 0;
    int waitedRuns = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        SaveLoopChild child(store);
        ASSERT_TRUE(child.started());
        // Most kills land in the save loop; every fourth may land while the child is still
        // opening the store and rolling back what the previous kill left.
        bool waitFirst = round == 0 || round % 4 != 0;
        if (waitFirst) {
            ASSERT_TRUE(child.waitForReport(20s)) << "the save loop reported nothing";
            ++waitedRuns;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ASSERT_TRUE(child.killAndReap()) << "the save loop ended on its own";

        std::string error;
        auto prefs = SqlitePreferences::open(store, &error);
        ASSERT_TRUE(prefs) << error;
        long long reported = std::max(child.lastReported(), committed);
        long long found = prefs->getInt("generation", -1);
        EXPECT_TRUE(found == reported || found == reported + 1)
            << "found generation " << found << ", last reported " << reported;
        EXPECT_EQ(save_loop::mismatch(*prefs, found), "") << "in generation " << found;
        ASSERT_GE(found, committed);
        committed = found;
    }
    EXPECT_GE(committed, waitedRuns);
}

}  // namespace
}  // namespace plat
