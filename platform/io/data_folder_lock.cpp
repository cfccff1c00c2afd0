/*
 * Takes an exclusive flock on a file in the data folder and ties it to an object that owns the
 * descriptor. take() creates the folder, opens the file and locks it, and the first step that
 * fails is reported in Taken with lock left null.
 */
#include "platform/io/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace plat {

std::string DataFolderLock::fileIn(std::string_view dataDir) {
    return (std::filesystem::path(dataDir) / "preferences.sqlite.lock").string();
}

std::string DataFolderLock::busyMessage(std::string_view dataDir) {
    return "another game is using the data folder " + std::string(dataDir);
}

DataFolderLock::Taken DataFolderLock::take(const std::string& dataDir) {
    Taken out;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        out.errorNumber = ec.value();
        out.error = "cannot create the data folder " + dataDir + ": " + ec.message();
        return out;
    }
    const std::string file = fileIn(dataDir);
    // Close-on-exec: a program the game starts must not keep the folder locked after the game.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        out.errorNumber = errno;
        out.error = "cannot open " + file + ": " + std::strerror(out.errorNumber);
        return out;
    }
    // flock ties the lock to the open file, not to the process, so a second take() in the same
    // process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close(), which may overwrite errno.
        out.errorNumber = errno;
        ::close(fd);
        out.busy = out.errorNumber == EWOULDBLOCK;
        out.error = out.busy ? busyMessage(dataDir) : "cannot lock " + file + ": " + std::strerror(out.errorNumber);
        return out;
    }
    out.lock.reset(new DataFolderLock(fd));
    return out;
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace plat
