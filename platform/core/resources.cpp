#include "platform/core/resources.h"

#include <filesystem>
#include <fstream>

namespace plat {

Resources& Resources::current() {
    static Resources r;
    return r;
}

void Resources::setAssetsDir(std::string dir) { assetsDir_ = std::move(dir); }

bool Resources::loadCatalogue(const std::string& file) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        known_.insert(line.substr(start));
    }
    return true;
}

std::optional<std::string> Resources::artFile(std::string_view path) const {
    // Picture paths are relative to the assets folder and never leave it.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos) return std::nullopt;
    for (const char* ext : {".png", ".jpg", ""}) {
        std::filesystem::path p = std::filesystem::path(assetsDir_) / (std::string(path) + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

bool Resources::exists(std::string_view path) const {
    if (path.empty()) return false;
    return known_.find(path) != known_.end() || artFile(path).has_value();
}

std::optional<Sprite> Resources::load(std::string_view path) const {
    if (!exists(path)) return std::nullopt;
    Sprite s;
    s.path = std::string(path);
    s.placeholder = !artFile(path).has_value();
    s.width = 100;
    s.height = 100;
    return s;
}

}  // namespace plat
