#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// The key=value fields a scene file gives one component. Components read what they know;
// the loader reports every field nobody read and every value that does not parse, with its
// file and line.
class Fields {
public:
    Fields() = default;
    Fields(std::string where) : where_(std::move(where)) {}

    void add(std::string key, std::string value) { values_[std::move(key)] = {std::move(value), false}; }
    bool has(std::string_view key) const;

    std::string str(std::string_view key, std::string_view fallback = "");
    bool boolean(std::string_view key, bool fallback);
    int integer(std::string_view key, int fallback);
    float number(std::string_view key, float fallback);
    Color color(std::string_view key, Color fallback);
    // Comma-separated list; empty entries dropped.
    std::vector<std::string> list(std::string_view key);

    void fail(std::string message) { errors_.push_back(where_ + ": " + std::move(message)); }
    std::vector<std::string> unread() const;
    const std::vector<std::string>& errors() const { return errors_; }
    const std::string& where() const { return where_; }

private:
    struct Value {
        std::string text;
        bool read;
    };
    const std::string* take(std::string_view key);

    std::string where_;
    std::map<std::string, Value, std::less<>> values_;
    std::vector<std::string> errors_;
};

std::optional<Color> parseColor(std::string_view text);

}  // namespace plat
