#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/tool/tool.h"

namespace porumea::tool {

// A command's words and options. Options may stand anywhere after the command's name.
struct CommandLine {
    std::vector<std::string> words;     // "crypt", "encrypt", ...
    std::optional<std::string> config;  // --config FILE
    std::optional<std::string> data;    // --data DIR
    bool asInt = false;                 // --int
    bool help = false;                  // --help, -h

    // The options given, by name, for commands to refuse those they do not take.
    std::set<std::string> given;
};

// nullopt with the problem in error for an unknown option or an option without its value.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);

// The one line of a usage error; returns kUsage.
int usageError(Streams io, const std::string& message);
// The one line of a failure; returns kFailure.
int failure(Streams io, const std::string& message);
// Refuses options the command does not take; kOk when there are none.
int onlyOptions(Streams io, const CommandLine& line, const std::set<std::string>& allowed, const char* usage);

std::string readAll(std::istream& in);

int runCrypt(const CommandLine& line, Streams io);
int runState(const CommandLine& line, Streams io);
int runPrefs(const CommandLine& line, Streams io);

}  // namespace porumea::tool
