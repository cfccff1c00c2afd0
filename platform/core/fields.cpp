/*
 * Stores a component's fields as string views and turns them into typed values on request. Each
 * reader goes through take, which marks the field as read, so unread can list the leftovers
 * afterwards; has leaves no mark. An absent key gives the fallback or an empty result silently,
 * while text that a reader rejects also records an error through fail.
 */
#include "platform/core/fields.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace plat {

void Fields::push(Value v) {
    // A repeated key overwrites its entry in place, which also clears its read mark, so keys stay
    // unique and find may stop at the first match.
    for (size_t i = 0; i < count_; ++i)
        if (at(i)->key == v.key) {
            *at(i) = v;
            return;
        }
    // The ninth field, index 8, becomes more_[0], matching at().
    if (count_ < kInline) inline_[count_] = v;
    else more_.push_back(v);
    ++count_;
}

void Fields::add(std::string key, std::string value) {
    // The views point into copies_, whose list nodes stay put as more are added; a growing vector
    // could move short strings and leave the views dangling.
    const std::string_view k = copies_.emplace_front(std::move(key));
    const std::string_view v = copies_.emplace_front(std::move(value));
    push({k, v, false});
}

void Fields::refer(std::string_view key, std::string_view value) { push({key, value, false}); }

const Fields::Value* Fields::find(std::string_view key) const {
    for (size_t i = 0; i < count_; ++i)
        if (at(i)->key == key) return at(i);
    return nullptr;
}

const std::string_view* Fields::take(std::string_view key) {
    auto* f = const_cast<Value*>(find(key));
    if (!f) return nullptr;
    f->read = true;
    return &f->text;
}

const std::string& Fields::where() const {
    if (file_ && where_.empty()) where_ = *file_ + ":" + std::to_string(line_);
    return where_;
}

std::string_view Fields::view(std::string_view key) {
    const std::string_view* v = take(key);
    return v ? *v : std::string_view();
}

std::string Fields::str(std::string_view key, std::string_view fallback) {
    const std::string_view* v = take(key);
    return std::string(v ? *v : fallback);
}

bool Fields::boolean(std::string_view key, bool fallback) {
    const std::string_view* v = take(key);
    if (!v) return fallback;
    if (*v == "true") return true;
    if (*v == "false") return false;
    fail(std::string(key) + ": expected true or false, got \"" + std::string(*v) + "\"");
    return fallback;
}

int Fields::integer(std::string_view key, int fallback) {
    const std::string_view* v = take(key);
    if (!v) return fallback;
    int out = 0;
    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    // The whole text must be used up: "12px" parses as 12 but stops early, so it is refused.
    if (ec != std::errc() || p != v->data() + v->size()) {
        fail(std::string(key) + ": expected a whole number, got \"" + std::string(*v) + "\"");
        return fallback;
    }
    return out;
}

float Fields::number(std::string_view key, float fallback) {
    const std::string_view* v = take(key);
    if (!v) return fallback;
    // strtof needs a terminated string, which a view does not promise.
    const std::string text(*v);
    char* end = nullptr;
    float out = std::strtof(text.c_str(), &end);
    // For empty text the end pointer equals both start and finish, so emptiness needs its own
    // test.
    if (text.empty() || end != text.c_str() + text.size()) {
        fail(std::string(key) + ": expected a number, got \"" + text + "\"");
        return fallback;
    }
    return out;
}

Color Fields::color(std::string_view key, Color fallback) {
    const std::string_view* v = take(key);
    if (!v) return fallback;
    auto c = parseColor(*v);
    if (!c) {
        fail(std::string(key) + ": expected a colour #rrggbb or #rrggbbaa, got \"" + std::string(*v) + "\"");
        return fallback;
    }
    return *c;
}

std::vector<std::string> Fields::list(std::string_view key) {
    std::vector<std::string> out;
    const std::string_view* v = take(key);
    if (!v) return out;
    size_t start = 0;
    // With "a,,b" start goes 0, 2, 3, 5: the empty item is dropped, and 5 is past the size of 4.
    while (start <= v->size()) {
        size_t comma = v->find(',', start);
        if (comma == std::string::npos) comma = v->size();
        std::string_view item = v->substr(start, comma - start);
        if (!item.empty()) out.emplace_back(item);
        start = comma + 1;
    }
    return out;
}

std::vector<std::string> Fields::unread() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < count_; ++i)
        if (!at(i)->read) out.emplace_back(at(i)->key);
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<Color> parseColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Six digits leave alpha at 255: "#ff8000" gives 255, 128, 0, 255, so about 1, 0.5, 0, 1.
    unsigned parts[4] = {255, 255, 255, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        auto [p, ec] = std::from_chars(text.data() + 1 + i * 2, text.data() + 3 + i * 2, parts[i], 16);
        if (ec != std::errc() || p != text.data() + 3 + i * 2) return std::nullopt;
    }
    return Color{parts[0] / 255.f, parts[1] / 255.f, parts[2] / 255.f, parts[3] / 255.f};
}

}  // namespace plat
