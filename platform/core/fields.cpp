#include "platform/core/fields.h"

#include <charconv>
#include <cstdlib>

namespace plat {

bool Fields::has(std::string_view key) const { return values_.find(key) != values_.end(); }

const std::string* Fields::take(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    it->second.read = true;
    return &it->second.text;
}

std::string Fields::str(std::string_view key, std::string_view fallback) {
    const std::string* v = take(key);
    return v ? *v : std::string(fallback);
}

bool Fields::boolean(std::string_view key, bool fallback) {
    const std::string* v = take(key);
    if (!v) return fallback;
    if (*v == "true") return true;
    if (*v == "false") return false;
    fail(std::string(key) + ": expected true or false, got \"" + *v + "\"");
    return fallback;
}

int Fields::integer(std::string_view key, int fallback) {
    const std::string* v = take(key);
    if (!v) return fallback;
    int out = 0;
    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    if (ec != std::errc() || p != v->data() + v->size()) {
        fail(std::string(key) + ": expected a whole number, got \"" + *v + "\"");
        return fallback;
    }
    return out;
}

float Fields::number(std::string_view key, float fallback) {
    const std::string* v = take(key);
    if (!v) return fallback;
    char* end = nullptr;
    float out = std::strtof(v->c_str(), &end);
    if (v->empty() || end != v->c_str() + v->size()) {
        fail(std::string(key) + ": expected a number, got \"" + *v + "\"");
        return fallback;
    }
    return out;
}

Color Fields::color(std::string_view key, Color fallback) {
    const std::string* v = take(key);
    if (!v) return fallback;
    auto c = parseColor(*v);
    if (!c) {
        fail(std::string(key) + ": expected a colour #rrggbb or #rrggbbaa, got \"" + *v + "\"");
        return fallback;
    }
    return *c;
}

std::vector<std::string> Fields::list(std::string_view key) {
    std::vector<std::string> out;
    const std::string* v = take(key);
    if (!v) return out;
    size_t start = 0;
    while (start <= v->size()) {
        size_t comma = v->find(',', start);
        if (comma == std::string::npos) comma = v->size();
        std::string item = v->substr(start, comma - start);
        if (!item.empty()) out.push_back(item);
        start = comma + 1;
    }
    return out;
}

std::vector<std::string> Fields::unread() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : values_)
        if (!v.read) out.push_back(k);
    return out;
}

std::optional<Color> parseColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    unsigned parts[4] = {255, 255, 255, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        auto [p, ec] = std::from_chars(text.data() + 1 + i * 2, text.data() + 3 + i * 2, parts[i], 16);
        if (ec != std::errc() || p != text.data() + 3 + i * 2) return std::nullopt;
    }
    return Color{parts[0] / 255.f, parts[1] / 255.f, parts[2] / 255.f, parts[3] / 255.f};
}

}  // namespace plat
