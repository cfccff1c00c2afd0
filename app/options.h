#pragma once
#include <optional>
#include <string>
#include <vector>

namespace porumea {

// The command line:
//   porumea [--config FILE] [--data DIR] [--set key=value]... [--headless] [--script FILE]
//           [--scenes DIR]... [--assets DIR] [--root DIR]
// Each option also takes the form --name=value.
struct Options {
    std::optional<std::string> configFile;
    std::optional<std::string> dataDir;
    std::vector<std::string> sets;  // "key=value", in the order given
    bool headless = false;
    std::optional<std::string> script;
    std::vector<std::string> sceneDirs;  // none given: <root>/scenes
    std::optional<std::string> assetsDir;
    std::optional<std::string> root;
    bool help = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line was good
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usage();

// The repository root: --root, else the PORUMEA_ROOT environment value, else the source folder
// the program was built from.
std::string resolveRoot(const Options& o, const char* environmentRoot, const std::string& builtFrom);

}  // namespace porumea
