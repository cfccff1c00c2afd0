#pragma once
#include <forward_list>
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
    explicit Fields(std::string where) : where_(std::move(where)) {}
    // Where the fields stand, written out only for a message.
    Fields(const std::string& file, int line) : file_(&file), line_(line) {}
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    // A field kept as a copy; a key given again replaces its value.
    void add(std::string key, std::string value);
    // A field whose key and value outlive these fields (a parsed scene's), kept without a copy.
    void refer(std::string_view key, std::string_view value);
    bool has(std::string_view key) const { return find(key) != nullptr; }

    std::string str(std::string_view key, std::string_view fallback = "");
    // The value as written, without a copy, valid as long as these fields; empty when absent.
    std::string_view view(std::string_view key);
    bool boolean(std::string_view key, bool fallback);
    int integer(std::string_view key, int fallback);
    float number(std::string_view key, float fallback);
    Color color(std::string_view key, Color fallback);
    // Comma-separated list; empty entries dropped.
    std::vector<std::string> list(std::string_view key);

    void fail(std::string message) { errors_.push_back(where() + ": " + std::move(message)); }
    // The keys nobody read, in order.
    std::vector<std::string> unread() const;
    const std::vector<std::string>& errors() const { return errors_; }
    const std::string& where() const;

private:
    struct Value {
        std::string_view key;
        std::string_view text;
        bool read;
    };
    const Value* find(std::string_view key) const;
    const std::string_view* take(std::string_view key);

    // A component's few fields stand inline; more go to the heap.
    static constexpr size_t kInline = 8;
    Value inline_[kInline];
    size_t count_ = 0;
    std::vector<Value> more_;
    Value* at(size_t i) { return i < kInline ? &inline_[i] : &more_[i - kInline]; }
    const Value* at(size_t i) const { return i < kInline ? &inline_[i] : &more_[i - kInline]; }
    void push(Value v);
    std::forward_list<std::string> copies_;  // what add() keeps, never moved
    mutable std::string where_;
    const std::string* file_ = nullptr;
    int line_ = 0;
    std::vector<std::string> errors_;
};

std::optional<Color> parseColor(std::string_view text);

}  // namespace plat
