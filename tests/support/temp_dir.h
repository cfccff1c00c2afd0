#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace porumea::test {

// A fresh folder under the system's temporary folder, removed with everything in it. The prefix
// names the folder so a leftover one shows which tests made it.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "porumea-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace porumea::test
