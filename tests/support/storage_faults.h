#pragma once
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace porumea::test {

// While it lives, no file of this process can grow, as on a full disk: a write past a file's end
// fails (EFBIG), and SIGXFSZ, which would end the process, is ignored.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit none = saved_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        previous_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    sighandler_t previous_ = SIG_DFL;
};

// While it lives, the folder cannot be written by this thread: it loses its write permission,
// and under root, which ignores permissions, the thread reaches files as an ordinary user (the
// folder's parent, a test's own temporary folder, is opened to others for that).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
        chmod(folder_.parent_path().c_str(), 0755);
        chmod(folder_.c_str(), 0555);
        if (geteuid() == 0) setfsuid(65534);
    }
    ~ReadOnlyFolder() {
        if (geteuid() == 0) setfsuid(0);
        chmod(folder_.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::filesystem::path folder_;
};

}  // namespace porumea::test
