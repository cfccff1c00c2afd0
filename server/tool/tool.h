#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// porumea-tool: the maintainer's commands on the server's documents and a player's store.
namespace porumea::tool {

constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// Runs one command line, given without the program's name; returns the exit status. Errors are
// one line on err.
int run(const std::vector<std::string>& args, Streams io);

}  // namespace porumea::tool
