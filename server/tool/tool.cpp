/*
 * Parses the command line, dispatches it to a command and supplies the helpers the commands share.
 * run splits the arguments into words and options, answers help first, then picks the command by
 * the first word. The commands check their options through onlyOptions, since the parser accepts a
 * known option whatever the command is.
 */
#include "server/tool/tool.h"

#include <iostream>
#include <sstream>

#include "server/tool/command_line.h"

namespace porumea::tool {
namespace {

constexpr const char* kHelp =
    "usage: porumea-tool COMMAND ...\n"
    "  crypt encrypt --config FILE   standard input to the Base64 text the server sends\n"
    "  crypt decrypt --config FILE   that text back to the document\n"
    "  state decode                  Base64 MS-NRBF game state to key<TAB>value lines\n"
    "  state encode                  key<TAB>value lines to Base64 MS-NRBF game state\n"
    "  prefs list --data DIR         every entry of the player's store as key<TAB>value\n"
    "  prefs get KEY --data DIR      one entry's value\n"
    "  prefs set KEY VALUE [--int] --data DIR\n"
    "  prefs delete KEY --data DIR\n"
    "In key<TAB>value lines a backslash, tab, line feed and carriage return are written\n"
    "\\\\, \\t, \\n and \\r. Exit status: 0 done, 1 failed, 2 usage error.\n";

}  // namespace

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine line;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" the remaining arguments are words, so a key or value may begin with two
        // dashes, as in prefs set KEY --data DIR -- --x.
        if (optionsEnded) {
            line.words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--int") {
            line.asInt = true;
        } else if (arg == "--config" || arg == "--data") {
            // The next argument is taken as the value even if it starts with dashes; a repeated
            // option keeps the last value.
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            (arg == "--config" ? line.config : line.data) = args[++i];
        } else if (arg.starts_with("--")) {
            // Only a double dash is refused here: "-5" falls through to the words, so prefs set
            // KEY -5 --int gets -5 as its value.
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        } else {
            line.words.push_back(arg);
            continue;
        }
        // arg still refers to the option's name after ++i has moved on to its value.
        if (arg != "--") line.given.insert(arg);
    }
    return line;
}

int usageError(Streams io, const std::string& message) {
    io.err << "porumea-tool: " << message << std::endl;
    return kUsage;
}

int failure(Streams io, const std::string& message) {
    io.err << "porumea-tool: " << message << std::endl;
    return kFailure;
}

int onlyOptions(Streams io, const CommandLine& line, const std::set<std::string>& allowed, const char* usage) {
    // given is sorted, so with several wrong options the message names the first in that order.
    for (const std::string& option : line.given)
        if (!allowed.contains(option))
            return usageError(io, option + " does not go with this command; usage: " + usage);
    return kOk;
}

std::string readAll(std::istream& in) {
    std::ostringstream text;
    // Empty input sets failbit on text, yet str() still gives an empty string.
    text << in.rdbuf();
    return text.str();
}

int run(const std::vector<std::string>& args, Streams io) {
    std::string error;
    const std::optional<CommandLine> line = parseCommandLine(args, error);
    if (!line) return usageError(io, error + " (porumea-tool --help lists the commands)");
    // Help wins over a missing or unknown command, but not over a parse error.
    if (line->help) {
        io.out << kHelp;
        return kOk;
    }
    if (line->words.empty()) return usageError(io, "no command given: crypt, state or prefs (see --help)");
    const std::string& command = line->words.front();
    if (command == "crypt") return runCrypt(*line, io);
    if (command == "state") return runState(*line, io);
    if (command == "prefs") return runPrefs(*line, io);
    return usageError(io, "unknown command \"" + command + "\": crypt, state or prefs (see --help)");
}

}  // namespace porumea::tool
