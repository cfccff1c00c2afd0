/*
 * Checks that a data folder has one holder at a time and that the hold ends when it is released or
 * its process dies. Each test calls DataFolderLock::take() and reads lock, busy and error from the
 * result, which tell a folder in use from one that cannot be created. Real child processes are
 * used, since part of the behaviour shows only across them.
 */
#include "platform/io/data_folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "temp_dir.h"

extern char** environ;

namespace plat {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderLock, OneHolderAtATimeAndTheNextOnceItIsGone) {
    TempDir dir;
    // Neither a nor a/b exists yet, so take() has to create the whole path.
    const std::string data = dir.file("a/b");
    DataFolderLock::Taken first = DataFolderLock::take(data);
    ASSERT_TRUE(first.lock) << first.error;
    EXPECT_TRUE(fs::is_regular_file(DataFolderLock::fileIn(data)));
    EXPECT_EQ(DataFolderLock::fileIn(data), data + "/preferences.sqlite.lock");

    const DataFolderLock::Taken second = DataFolderLock::take(data);
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.busy);
    EXPECT_EQ(second.error, "another game is using the data folder " + data);

    first.lock.reset();
    EXPECT_TRUE(DataFolderLock::take(data).lock);
}

// A process that ends in any way, killed too, leaves the folder free; a program started while the
// lock is held does not keep it.
TEST(DataFolderLock, GoesWithItsProcessAndNotToTheProgramsItStarts) {
    TempDir dir;
    const std::string data = dir.path().string();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    // The child must never return into the test runner, so it reports its result and sleeps until
    // it is killed.
    if (holder == 0) {
        DataFolderLock::Taken held = DataFolderLock::take(data);
        const char answer = held.lock ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char answer = 0;
    // Blocks until the child has tried to take the lock. With the parent's write end closed, a
    // child that died early gives 0 bytes instead of a hang.
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    EXPECT_EQ(answer, 'y');
    EXPECT_TRUE(DataFolderLock::take(data).busy);
    kill(holder, SIGKILL);
    // Once this returns the holder is gone, so the next take() does not race with its exit.
    waitpid(holder, nullptr, 0);

    DataFolderLock::Taken mine = DataFolderLock::take(data);
    ASSERT_TRUE(mine.lock) << mine.error;
    pid_t sleeper = -1;
    const char* argv[] = {"/bin/sleep", "30", nullptr};
    ASSERT_EQ(posix_spawn(&sleeper, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    mine.lock.reset();
    EXPECT_TRUE(DataFolderLock::take(data).lock) << "the started program kept the folder locked";
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);
}

TEST(DataFolderLock, AFolderThatCannotBeMadeIsAFailureWithItsReasonNotBusy) {
    TempDir dir;
    std::ofstream(dir.file("file")) << "not a folder";
    const DataFolderLock::Taken taken = DataFolderLock::take(dir.file("file/data"));
    EXPECT_FALSE(taken.lock);
    EXPECT_FALSE(taken.busy);
    EXPECT_NE(taken.errorNumber, 0);
    EXPECT_NE(taken.error.find(dir.file("file/data")), std::string::npos) << taken.error;
}

}  // namespace
}  // namespace plat
