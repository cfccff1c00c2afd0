/*
 * Answers whether a picture path is known and which file holds its art. Paths become known through
 * the catalogue or through scene data, while art comes from an index of the assets folder that is
 * built at the first question and kept until the folder is set again or everything is cleared. A
 * path counts as a picture if either source has it; without art its sprite is marked as a
 * placeholder.
 */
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

// A walk that stops on an error, such as a missing folder, still leaves its result in place, so
// later calls do not retry.
const Resources::ByPath<std::string>& Resources::files() const {
    if (files_) return *files_;
    files_.emplace();
    namespace fs = std::filesystem;
    std::map<std::string, int, std::less<>> rank;  // 0 for ".png", 1 for ".jpg", 2 for the bare path
    std::error_code ec;
    const fs::path root(assetsDir_);
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        const std::string relative = it->path().lexically_relative(root).generic_string();
        auto offer = [&](std::string picture, int r) {
            auto [at, added] = rank.try_emplace(picture, r);
            // A lower rank wins whatever order the folder is read in: "a.jpg" offers "a" at 1,
            // then "a.png" replaces it at 0, and a bare file "a" at 2 is refused.
            if (!added && at->second <= r) return;
            at->second = r;
            files_->insert_or_assign(std::move(picture), it->path().string());
        };
        // The full name is offered too, so "a.png" can be asked for as "a.png" or as "a".
        offer(relative, 2);
        for (auto [ext, r] : {std::pair{".png", 0}, std::pair{".jpg", 1}})
            if (relative.size() > 4 && relative.ends_with(ext)) offer(relative.substr(0, relative.size() - 4), r);
    }
    return *files_;
}

// Adds to the paths already known. A line such as "  Images/a # note" yields "Images/a"; blank and
// comment-only lines are skipped.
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

// The pointer leads into the index, so it must not be kept past a call that resets it; artFile
// hands out a copy instead.
const std::string* Resources::artPath(std::string_view path) const {
    // Picture paths are relative to the assets folder and never leave it.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos) return nullptr;
    const auto& all = files();
    auto it = all.find(path);
    return it == all.end() ? nullptr : &it->second;
}

std::optional<std::string> Resources::artFile(std::string_view path) const {
    const std::string* file = artPath(path);
    if (!file) return std::nullopt;
    return *file;
}

bool Resources::exists(std::string_view path) const {
    if (path.empty()) return false;
    return known_.find(path) != known_.end() || hasArt(path);
}

namespace {

Sprite spriteOf(std::string_view path, bool art) {
    Sprite s;
    s.path = std::string(path);
    s.placeholder = !art;
    s.width = 100;
    s.height = 100;
    return s;
}

}  // namespace

// The path is remembered even when it has no art, so a later load of it succeeds with a
// placeholder.
Sprite Resources::loadNamed(std::string_view path) {
    addKnown(path);
    return spriteOf(path, hasArt(path));
}

std::optional<Sprite> Resources::load(std::string_view path) const {
    if (path.empty()) return std::nullopt;
    const bool art = hasArt(path);
    if (!art && known_.find(path) == known_.end()) return std::nullopt;
    return spriteOf(path, art);
}

}  // namespace plat
