#include "platform/core/resources.h"

#include <filesystem>
#include <fstream>

namespace plat {

Resources& Resources::current() {
    static Resources r;
    return r;
}

void Resources::setAssetsDir(std::string dir) {
    assetsDir_ = std::move(dir);
    files_.reset();
}

const std::set<std::string, std::less<>>& Resources::files() const {
    if (files_) return *files_;
    files_.emplace();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root(assetsDir_);
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileEc;
        if (it->is_regular_file(fileEc)) files_->insert(it->path().lexically_relative(root).generic_string());
    }
    return *files_;
}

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
    const auto& all = files();
    for (const char* ext : {".png", ".jpg", ""}) {
        std::string name = std::string(path) + ext;
        if (all.count(name)) return (std::filesystem::path(assetsDir_) / name).string();
    }
    return std::nullopt;
}

bool Resources::exists(std::string_view path) const {
    if (path.empty()) return false;
    return known_.find(path) != known_.end() || artFile(path).has_value();
}

std::optional<Sprite> Resources::load(std::string_view path) const {
    if (path.empty()) return std::nullopt;
    const bool art = artFile(path).has_value();
    if (!art && known_.find(path) == known_.end()) return std::nullopt;
    Sprite s;
    s.path = std::string(path);
    s.placeholder = !art;
    s.width = 100;
    s.height = 100;
    return s;
}

}  // namespace plat
