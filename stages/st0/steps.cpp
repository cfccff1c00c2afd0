/*
 * Turns the step notation of the tables into a list of Step values. parse() cuts the text at each
 * ";" and gives every item to parseOne(), which appends one or more steps or returns a message;
 * range() spells out the numbered pictures that the two frames forms need. The result is all or
 * nothing: the first bad item empties the list.
 */
#include "stages/st0/steps.h"

#include <charconv>
#include <cstdio>

namespace st0steps {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The whole text has to be used up, so "1.3x" is refused instead of being read as 1.3. from_chars
// ignores the locale, so the decimal point is a dot on every machine.
bool number(std::string_view s, double& out) {
    s = trim(s);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// "A to B" into its two names.
bool rangeEnds(std::string_view s, std::string& a, std::string& b) {
    const size_t to = s.find(" to ");
    if (to == std::string_view::npos) return false;
    a = std::string(trim(s.substr(0, to)));
    b = std::string(trim(s.substr(to + 4)));
    return !a.empty() && !b.empty();
}

// Reads the last two characters as one number. The end check refuses "5a", where from_chars would
// stop after the 5.
bool twoDigits(std::string_view s, int& out) {
    if (s.size() < 2) return false;
    const std::string_view d = s.substr(s.size() - 2);
    auto [end, ec] = std::from_chars(d.data(), d.data() + 2, out);
    return ec == std::errc() && end == d.data() + 2;
}

// Returns an empty string on success, else the message. The item must be trimmed and not empty,
// since item[0] is read below; parse() sees to both.
std::string parseOne(std::string_view item, Steps& out) {
    const std::string whole(item);
    auto rest = [&](std::string_view prefix) { return std::string(trim(item.substr(prefix.size()))); };
    if (item == "close") return out.push_back({Step::Close, {}}), "";
    if (item == "hint") return out.push_back({Step::Hint, {}}), "";
    // Has to come before the test for a leading "-", which would take this for hiding one picture
    // named "frames A to B".
    if (startsWith(item, "-frames ")) {
        std::string a, b, err;
        if (!rangeEnds(item.substr(8), a, b)) return "a range needs \"A to B\": " + whole;
        for (auto& n : range(a, b, err)) out.push_back({Step::Hide, n});
        return err;
    }
    if (startsWith(item, "frames ")) {
        const size_t open = item.find('(');
        const size_t close = item.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            return "frames need their waits in brackets: " + whole;
        std::string a, b, err;
        // The bracket cannot lie within the prefix "frames ", so open - 7 does not wrap.
        if (!rangeEnds(item.substr(7, open - 7), a, b)) return "a range needs \"A to B\": " + whole;
        std::vector<std::string> names = range(a, b, err);
        if (!err.empty()) return err;
        std::vector<double> waits;
        std::string_view list = item.substr(open + 1, close - open - 1);
        while (!list.empty()) {
            const size_t comma = list.find(',');
            std::string_view w = trim(list.substr(0, comma));
            // The unit may stand on any wait but is needed on none: "(1, 1, 1.3 s)" gives 1, 1 and
            // 1.3.
            if (w.size() > 2 && w.substr(w.size() - 2) == " s") w.remove_suffix(2);
            double v = 0;
            if (!number(w, v)) return "a wait is not a number: " + whole;
            waits.push_back(v);
            list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        }
        // Compared before anything is appended, as waits[i] is read by the index of the name.
        // Three pictures with three waits make six steps, Show and Wait in turn.
        if (waits.size() != names.size()) return "frames and waits differ in number: " + whole;
        for (size_t i = 0; i < names.size(); ++i) {
            out.push_back({Step::Show, names[i]});
            out.push_back({Step::Wait, {}, waits[i]});
        }
        return "";
    }
    if (item.size() > 2 && item.substr(item.size() - 2) == " s") {
        double v = 0;
        if (!number(item.substr(0, item.size() - 2), v)) return "a wait is not a number: " + whole;
        return out.push_back({Step::Wait, {}, v}), "";
    }
    if (item[0] == '+' || item[0] == '-') {
        const std::string name(trim(item.substr(1)));
        if (name.empty()) return "a picture name is missing: " + whole;
        return out.push_back({item[0] == '+' ? Step::Show : Step::Hide, name}), "";
    }
    static const std::pair<std::string_view, Step::Kind> words[] = {
        {"show ", Step::Show}, {"hide ", Step::Hide},   {"on ", Step::On},     {"off ", Step::Off},
        {"sound ", Step::Sound}, {"top ", Step::Top},   {"open ", Step::Open}, {"add ", Step::Add},
        {"remove ", Step::Remove}, {"gain ", Step::Gain},
    };
    for (const auto& [word, kind] : words) {
        if (!startsWith(item, word)) continue;
        std::string name = rest(word);
        if (name.empty()) return "a name is missing: " + whole;
        Step::Kind k = kind;
        // "gain bar open" arrives here as "bar open" and becomes GainOpen with the name "bar".
        // This must precede the check for spaces, which would refuse it.
        if (k == Step::Gain && name.size() > 5 && name.substr(name.size() - 5) == " open") {
            name.resize(name.size() - 5);
            k = Step::GainOpen;
        }
        if (name.find(' ') != std::string::npos) return "a name holds a space: " + whole;
        return out.push_back({k, name}), "";
    }
    return "unknown step: " + whole;
}

}  // namespace

std::vector<std::string> range(std::string_view first, std::string_view last, std::string& error) {
    int from = 0, to = 0;
    // twoDigits() runs first because it refuses names shorter than two characters, for which
    // size() - 2 would wrap around. Equal ends are allowed and give one name.
    if (!twoDigits(first, from) || !twoDigits(last, to) ||
        first.substr(0, first.size() - 2) != last.substr(0, last.size() - 2) || to < from) {
        error = "not a range of pictures: " + std::string(first) + " to " + std::string(last);
        return {};
    }
    std::vector<std::string> names;
    const std::string stem(first.substr(0, first.size() - 2));
    for (int i = from; i <= to; ++i) {
        char digits[3];
        // Keeps the leading zero, so ani08 to ani11 gives 08, 09, 10 and 11.
        std::snprintf(digits, sizeof digits, "%02d", i);
        names.push_back(stem + digits);
    }
    return names;
}

Parsed parse(std::string_view text) {
    Parsed p;
    while (!text.empty()) {
        const size_t semi = text.find(';');
        const std::string_view item = trim(text.substr(0, semi));
        text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
        // Lets a trailing or doubled ";" pass; an empty text gives no steps and no error.
        if (item.empty()) continue;
        std::string err = parseOne(item, p.steps);
        if (!err.empty()) {
            p.error = err;
            p.steps.clear();
            return p;
        }
    }
    return p;
}

}  // namespace st0steps
