#pragma once
#include <string>

namespace porumea {

// A fresh folder for one run's preferences store, removed with everything in it when the run
// ends: under $TMPDIR, else in memory (/dev/shm) where there is one, else under /tmp.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;
    // Empty when the folder could not be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Where the preferences store lives when neither --data nor data_dir says: under the user's XDG
// data home.
std::string defaultDataDir(const char* xdgDataHome, const char* home);

}  // namespace porumea
