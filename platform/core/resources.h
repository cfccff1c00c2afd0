#pragma once
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <string_view>

#include "platform/core/appearance.h"

namespace plat {

struct Sprite {
    std::string path;
    int width = 0;
    int height = 0;
    bool placeholder = true;  // no art file: frontends draw a labelled box
};

// Picture resources by path. A path is a picture when a file for it lies under the assets
// folder, when the catalogue lists it, or when scene data names it; a picture without art is
// drawn as a placeholder. The assets folder is read once, at the first question after it is set.
class Resources {
public:
    static Resources& current();

    void setAssetsDir(std::string dir);
    const std::string& assetsDir() const { return assetsDir_; }
    // One path a line; '#' starts a comment.
    bool loadCatalogue(const std::string& file);
    void addKnown(std::string_view path) {
        if (known_.find(path) == known_.end()) known_.emplace(path);
    }
    bool exists(std::string_view path) const;
    std::optional<Sprite> load(std::string_view path) const;
    // A picture that scene data names: known from now on, and loaded.
    Sprite loadNamed(std::string_view path);
    // The art file for a path, when one exists.
    std::optional<std::string> artFile(std::string_view path) const;
    bool hasArt(std::string_view path) const { return artPath(path) != nullptr; }
    // What a picture shows, for frontends that have no art for it; scene data's look lines set it.
    void setLook(std::string path, Appearance look) {
        looks_[std::move(path)] = std::move(look);
        ++looksVersion_;
    }
    const Appearance* look(std::string_view path) const {
        auto it = looks_.find(path);
        return it == looks_.end() ? nullptr : &it->second;
    }
    // Changes whenever a look is set or forgotten.
    unsigned long long looksVersion() const { return looksVersion_; }
    // Forgets the known paths, their looks and what the assets folder held.
    void clear() {
        known_.clear();
        looks_.clear();
        ++looksVersion_;
        files_.reset();
    }

private:
    // Picture paths share long beginnings ("Images/Stage/st1/..."): hashed, not ordered.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using ByPath = std::unordered_map<std::string, V, PathHash, std::equal_to<>>;
    const ByPath<std::string>& files() const;
    const std::string* artPath(std::string_view path) const;

    std::string assetsDir_ = "assets";
    std::unordered_set<std::string, PathHash, std::equal_to<>> known_;
    ByPath<Appearance> looks_;
    unsigned long long looksVersion_ = 0;
    // The art of every picture path below the assets folder: its ".png" file, else its ".jpg"
    // file, else the file of the bare path.
    mutable std::optional<ByPath<std::string>> files_;
};

}  // namespace plat
