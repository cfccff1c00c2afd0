#include "app/data_dir.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace porumea {

TempDataDir::TempDataDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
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
