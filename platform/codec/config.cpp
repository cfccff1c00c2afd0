/*
 * Reads "key = value" text into a map and hands the settings out as text, integers or booleans.
 * load fetches the file and passes its text to parse, which reports a bad line and carries on, so
 * one mistake does not lose the other settings. An entry remembers where it came from, so that a
 * typed getter can name the source when the value has the wrong form. Overrides replace entries in
 * the same map and so have to be applied after parsing.
 */
#include "platform/codec/config.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace plat {
namespace {

// The result is a view into the argument's storage and must not outlive it. Text of nothing but
// blanks and tabs gives an empty view.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Plain range comparisons keep the result independent of the locale and refuse bytes outside
// ASCII.
bool isKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

Config Config::load(const std::string& path, std::vector<std::string>& errors) {
    std::error_code ec;
    std::ifstream in;
    // On some platforms a directory can be opened and fails only when read, so it is ruled out
    // first. The stream then stays closed and takes the same error path as a missing file.
    if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        errors.push_back(path + ": cannot read the file");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        errors.push_back(path + ": cannot read the file");
        return {};
    }
    return parse(text.str(), path, errors);
}

Config Config::parse(std::string_view text, std::string_view name, std::vector<std::string>& errors) {
    Config config;
    // A UTF-8 byte order mark would otherwise become part of the first key, which isKey would
    // refuse.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line break has end at npos: the whole remainder is taken as the
        // line and removed here, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = std::string(name) + ":" + std::to_string(lineNumber);
        // Only the first "=" separates, so "url = a?b=c" keeps "a?b=c" as its value.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            errors.push_back(where + ": expected \"key = value\"");
            continue;
        }
        const std::string_view key = trim(line.substr(0, equals));
        if (!isKey(key)) {
            errors.push_back(where + (key.empty() ? ": missing key before \"=\""
                                                  : ": bad key \"" + std::string(key) +
                                                        "\" (letters, digits, \"_\", \".\" and \"-\" only)"));
            continue;
        }
        config.entries_[std::string(key)] = Entry{std::string(trim(line.substr(equals + 1))), where};
    }
    return config;
}

void Config::set(std::string key, std::string value) {
    // The origin must be built before key is moved into the map on the next line.
    std::string origin = "--set " + key;
    entries_[std::move(key)] = Entry{std::move(value), std::move(origin)};
}

bool Config::applyOverride(std::string_view keyEqualsValue) {
    const size_t equals = keyEqualsValue.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = trim(keyEqualsValue.substr(0, equals));
    if (!isKey(key)) return false;
    set(std::string(key), std::string(trim(keyEqualsValue.substr(equals + 1))));
    return true;
}

std::optional<std::string> Config::get(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second.value;
}

std::string Config::get(std::string_view key, std::string_view fallback) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string(fallback) : it->second.value;
}

// The message starts with the entry's origin, as in "FILE:3: port: expected an integer, got "x";
// using 80". A null errors means the caller wants no report.
void Config::report(std::string_view key, const Entry& entry, std::string_view expected, std::string_view fallback,
                    std::vector<std::string>* errors) const {
    if (!errors) return;
    errors->push_back(entry.origin + ": " + std::string(key) + ": expected " + std::string(expected) + ", got \"" +
                      entry.value + "\"; using " + std::string(fallback));
}

int Config::getInt(std::string_view key, int fallback, std::vector<std::string>* errors) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    const std::string& v = it->second.value;
    int result = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), result);
    // from_chars stops at the first character it cannot use, so comparing end refuses "12px". A
    // number too large for int comes back as an error code, and a leading "+" is not accepted.
    if (ec != std::errc{} || end != v.data() + v.size() || v.empty()) {
        report(key, it->second, "an integer", std::to_string(fallback), errors);
        return fallback;
    }
    return result;
}

bool Config::getBool(std::string_view key, bool fallback, std::vector<std::string>* errors) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return fallback;
    if (it->second.value == "true") return true;
    if (it->second.value == "false") return false;
    report(key, it->second, "\"true\" or \"false\"", fallback ? "true" : "false", errors);
    return fallback;
}

}  // namespace plat
