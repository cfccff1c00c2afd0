#include "app/data_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace porumea {

namespace {

// A run's own folder goes with the run, so it stays in memory where the system offers that:
// its store's syncs and its removal then wait for no disk.
std::string tempBase() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    return "/tmp";
}

}  // namespace

TempDataDir::TempDataDir() {
    const std::string base = tempBase();
    std::string pattern = base + "/porumea-data-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDataDir::~TempDataDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string defaultDataDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && *xdgDataHome == '/') return std::string(xdgDataHome) + "/porumea";
    if (home && *home) return std::string(home) + "/.local/share/porumea";
    return ".porumea";
}

}  // namespace porumea
