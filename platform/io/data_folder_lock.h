#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace plat {

// An exclusive lock on a data folder, held while the object lives. Each game keeps the whole
// saved state in memory and writes all of it, so two games on one folder would each wipe out
// what the other saved: the second one must not start. The lock is on a file beside the store
// ("preferences.sqlite.lock"), which stays when the lock goes; the system drops the lock when
// the process ends, however it ends.
class DataFolderLock {
public:
    struct Taken {
        std::unique_ptr<DataFolderLock> lock;  // null: not taken
        bool busy = false;                     // another process holds it
        int errorNumber = 0;                   // the system's error otherwise
        std::string error;                     // one line that says why, naming the folder or the file
    };

    // Takes the lock without waiting, creating the folder and the lock file where missing.
    static Taken take(const std::string& dataDir);
    static std::string fileIn(std::string_view dataDir);
    // "another game is using the data folder DIR"
    static std::string busyMessage(std::string_view dataDir);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace plat
