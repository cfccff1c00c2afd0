#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The settings of a run: a porumea.conf file of "key = value" lines, then --set overrides.
//
// File format: one "key = value" per line, white space around key and value trimmed; blank
// lines and lines whose first non-blank character is "#" are skipped. There are no trailing
// comments: a "#" after the start of a line belongs to the value, because values are URLs and
// URL templates ("#OS#") that contain it. No quoting; an empty value is kept as empty text.
// Keys are letters, digits, "_", "." and "-". A key given twice keeps the later value. A line
// that is not of this form is reported as "FILE:LINE: message" and skipped.
class Config {
public:
    // Reads the file at path; an unreadable file is reported and gives an empty configuration.
    static Config load(const std::string& path, std::vector<std::string>& errors);
    // The same for text already read; name stands for the file in messages.
    static Config parse(std::string_view text, std::string_view name, std::vector<std::string>& errors);

    // Adds or replaces an entry (what --set key=value does).
    void set(std::string key, std::string value);
    // Applies a "key=value" text as given after --set; false (nothing set) without "=" or key.
    bool applyOverride(std::string_view keyEqualsValue);

    std::optional<std::string> get(std::string_view key) const;
    std::string get(std::string_view key, std::string_view fallback) const;
    // A decimal integer; a value that is not one is reported to errors (when given) and gives
    // fallback, as does an absent key (without a report).
    int getInt(std::string_view key, int fallback, std::vector<std::string>* errors = nullptr) const;
    // Exactly "true" or "false"; otherwise as getInt.
    bool getBool(std::string_view key, bool fallback, std::vector<std::string>* errors = nullptr) const;

private:
    struct Entry {
        std::string value;
        std::string origin;  // "FILE:LINE" or "--set KEY", for messages
    };
    void report(std::string_view key, const Entry& entry, std::string_view expected, std::string_view fallback,
                std::vector<std::string>* errors) const;

    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace plat
