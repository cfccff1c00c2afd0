#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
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
    // Whether the child had begun a save that it had not reported as flushed.
    bool saving() const { return saving_; }

private:
    bool readSome() {
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending_.find('\n')) != std::string::npos; pending_.erase(0, nl + 1)) {
            saving_ = pending_[0] == '+';
            if (!saving_) last_ = std::stoll(pending_.substr(0, nl));
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    std::string pending_;
    long long last_ = -1;
    bool saving_ = false;
};

// What the stores left by a run of kills showed.
struct KillTally {
    int kills = 0;
    int duringSaves = 0;       // kills that came while a save was under way
    int unreadableStores = 0;  // the store did not open after a kill
    int lostSaves = 0;         // a generation whose flush had returned was gone
    int tornValues = 0;        // entries of two generations, or of one nobody wrote
    long long committed = 0;   // the generation the store held at the end
    int waitedRuns = 0;        // kills that came after the child had saved at least once
    std::string firstProblem;
};

// Kills the save loop the given number of times at random instants and reads the store back
// after each kill, as the next start of the game would. A store that does not open ends the run.
KillTally killRepeatedly(const std::string& store, int kills, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    KillTally t;
    auto problem = [&](int& counter, const std::string& what) {
        ++counter;
        if (t.firstProblem.empty()) t.firstProblem = "kill " + std::to_string(t.kills) + ": " + what;
    };
    for (int round = 0; round < kills; ++round) {
        SaveLoopChild child(store);
        EXPECT_TRUE(child.started());
        if (!child.started()) break;
        // Most kills land in the save loop; every fourth may land while the child is still
        // opening the store and rolling back what the previous kill left.
        bool waitFirst = round == 0 || round % 4 != 0;
        if (waitFirst) {
            EXPECT_TRUE(child.waitForReport(20s)) << "round " << round << ": the save loop reported nothing";
            if (child.lastReported() < 0) break;
            ++t.waitedRuns;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        const bool killed = child.killAndReap();
        EXPECT_TRUE(killed) << "round " << round << ": the save loop ended on its own";
        if (!killed) break;
        ++t.kills;
        t.duringSaves += child.saving() ? 1 : 0;

        std::string error;
        auto prefs = SqlitePreferences::open(store, &error);
        if (!prefs) {
            problem(t.unreadableStores, error);
            break;
        }
        long long reported = std::max(child.lastReported(), t.committed);
        long long found = prefs->getInt("generation", -1);
        if (found < reported) {
            problem(t.lostSaves, "found generation " + std::to_string(found) + ", last reported " + std::to_string(reported));
        } else if (found > reported + 1) {
            problem(t.tornValues, "found generation " + std::to_string(found) + ", never written before the kill");
        } else if (std::string m = save_loop::mismatch(*prefs, found); !m.empty()) {
            problem(t.tornValues, "in generation " + std::to_string(found) + ": " + m);
        }
        t.committed = std::max(found, t.committed);
    }
    return t;
}

// How many kills a run makes: 20 unless PORUMEA_KILL_ROUNDS asks for more, as the run at scale does.
int killRounds() {
    const char* asked = std::getenv("PORUMEA_KILL_ROUNDS");
    const int n = asked ? std::atoi(asked) : 0;
    return n > 0 ? n : 20;
}

// A process killed at any moment of its save loop leaves a store that opens, with every entry
// from one and the same committed generation: the last one reported or the one after it, whose
// flush had committed when the kill came. The saves include a game state whose size moves
// between one page and many overflow pages.
TEST(SqlitePreferencesKill, EveryEntryHoldsItsOldOrItsNewValue) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int rounds = killRounds();
    const KillTally t = killRepeatedly(dir.file("prefs.sqlite"), rounds, seed);
    std::cout << t.kills << " kills, " << t.duringSaves << " of them during a save: " << t.unreadableStores << " unreadable stores, " << t.lostSaves
              << " lost acknowledged saves, " << t.tornValues << " torn values; generation " << t.committed
              << " at the end" << std::endl;
    EXPECT_EQ(t.kills, rounds);
    EXPECT_EQ(t.unreadableStores, 0) << t.firstProblem;
    EXPECT_EQ(t.lostSaves, 0) << t.firstProblem;
    EXPECT_EQ(t.tornValues, 0) << t.firstProblem;
    EXPECT_GE(t.committed, t.waitedRuns);
}

}  // namespace
}  // namespace plat
