/*
 * Converts a stored game state between its Base64 form and editable key and value lines. decode
 * unpacks the whole state before it prints the first entry, and encode checks each line before it
 * writes anything, so bad input yields a message and no partial output.
 */
#include <iostream>
#include <map>
#include <sstream>

#include "platform/codec/base64.h"
#include "platform/codec/nrbf.h"
#include "server/tool/command_line.h"
#include "server/tool/entry_text.h"

namespace porumea::tool {
namespace {

int decode(Streams io) {
    const std::optional<std::string> bytes = plat::base64::decode(readAll(io.in));
    if (!bytes) return failure(io, "standard input is not Base64 text");
    const plat::nrbf::ReadResult state = plat::nrbf::readStringDictionary(*bytes);
    if (!state.ok) return failure(io, "standard input is not a stored game state: " + state.error);
    for (const auto& [key, value] : state.entries)
        io.out << escapeEntryText(key) << '\t' << escapeEntryText(value) << '\n';
    return kOk;
}

int encode(Streams io) {
    plat::nrbf::StringPairs entries;
    std::map<std::string, size_t> lineOfKey;
    std::istringstream text(readAll(io.in));
    std::string line;
    // Blank lines are skipped but still counted, so the numbers in messages match the input.
    for (size_t number = 1; std::getline(text, line); ++number) {
        // getline leaves the carriage return of a CRLF line ending; one that belongs to a value is
        // written escaped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        // The first tab separates; further raw tabs stay in the value, so a, tab, b, tab, c gives
        // key a.
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) return failure(io, where + "no tab between key and value");
        const auto key = unescapeEntryText(std::string_view(line).substr(0, tab));
        const auto value = unescapeEntryText(std::string_view(line).substr(tab + 1));
        if (!key || !value) return failure(io, where + "a backslash starts none of \\\\ \\t \\n \\r");
        // emplace keeps the earlier entry, so it->second is the line where the key first stood.
        if (const auto [it, fresh] = lineOfKey.emplace(*key, number); !fresh)
            return failure(io, where + "key \"" + *key + "\" was given on line " + std::to_string(it->second));
        entries.emplace_back(*key, *value);
    }
    io.out << plat::base64::encode(plat::nrbf::writeStringDictionary(entries)) << '\n';
    return kOk;
}

}  // namespace

int runState(const CommandLine& line, Streams io) {
    constexpr const char* kUsageLine = "porumea-tool state decode|encode";
    if (const int status = onlyOptions(io, line, {}, kUsageLine); status != kOk) return status;
    if (line.words.size() == 2 && line.words[1] == "decode") return decode(io);
    if (line.words.size() == 2 && line.words[1] == "encode") return encode(io);
    return usageError(io, std::string("usage: ") + kUsageLine);
}

}  // namespace porumea::tool
