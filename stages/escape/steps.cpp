/*
 * Turns a step text into the list of steps a stage runs. parse hands the text to parseList, which
 * cuts it at the semicolons and gives each item to parseOne; branches lead back into parseList for
 * their blocks, so they can nest. Errors travel as strings, where an empty one means success, and
 * the first error ends the parse and discards all steps. range expands numbered picture names, and
 * waits tells a caller whether a list needs a routine.
 */
#include "stages/escape/steps.h"

#include <charconv>
#include <cstdio>

namespace escape {
namespace {

// Strips spaces only; a tab or line break stays and becomes part of the word.
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// substr shortens itself to the text's length, so a text shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool number(std::string_view s, double& out) {
    s = trim(s);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "0.5" passes, "0.5x" fails although its start is a number.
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

// Reads the number from the last two characters: "door_07" gives 7, while "door7" fails because
// "r7" is no number.
bool twoDigits(std::string_view s, int& out) {
    if (s.size() < 2) return false;
    const std::string_view d = s.substr(s.size() - 2);
    auto [end, ec] = std::from_chars(d.data(), d.data() + 2, out);
    return ec == std::errc() && end == d.data() + 2;
}

Step make(Step::Kind kind, std::string name = {}, std::string text = {}, double seconds = 0) {
    Step s;
    s.kind = kind;
    s.name = std::move(name);
    s.text = std::move(text);
    s.seconds = seconds;
    return s;
}

// Names hold no spaces, so a space inside one shows that a semicolon or a keyword was mistyped.
bool oneName(std::string_view s) { return !s.empty() && s.find(' ') == std::string_view::npos; }

// Splits at the ";" outside braces; an unbalanced brace is an error.
bool splitItems(std::string_view text, std::vector<std::string_view>& items, std::string& error) {
    // The items are views into text, so text must outlive them.
    int depth = 0;
    size_t start = 0;
    // The loop runs one position past the end and pretends a semicolon there, which closes the
    // last item. "+a; if k { +b; -c }; end" gives three items, as the semicolon inside the braces
    // is met at depth 1.
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ';';
        if (c == '{') ++depth;
        // A closing brace too many leaves depth at -1, so the check below reports it just like an
        // unclosed one.
        if (c == '}' && --depth < 0) break;
        if (c == ';' && depth == 0) {
            items.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    if (depth != 0) {
        error = "unbalanced braces: " + std::string(text);
        return false;
    }
    return true;
}

// The text between the "{" at `open` and its "}", and where the "}" is.
bool block(std::string_view s, size_t open, std::string_view& inner, size_t& close) {
    // s[open] must be the opening brace. In "if k { +a }" open is 5 and close becomes 10, and
    // inner is the text between with its spaces. Nested braces are counted, so the matching one is
    // found rather than the first.
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '{') ++depth;
        if (s[i] == '}' && --depth == 0) {
            inner = s.substr(open + 1, i - open - 1);
            close = i;
            return true;
        }
    }
    return false;
}

// Declared ahead because parseIf needs it for its blocks while parseList itself reaches parseIf
// through parseOne.
std::string parseList(std::string_view text, Steps& out);

// Splits the condition at " and "; there is no "or". "not" must come before the kind: "not item
// key" is a negated item test, while "item not key" fails because two words are left for the name.
std::string parseTests(std::string_view cond, std::vector<Condition>& tests) {
    const std::string whole(cond);
    while (!cond.empty()) {
        const size_t andAt = cond.find(" and ");
        std::string_view t = trim(cond.substr(0, andAt));
        cond = andAt == std::string_view::npos ? std::string_view{} : cond.substr(andAt + 5);
        Condition test;
        test.kind = Condition::Key;
        if (startsWith(t, "not ")) {
            test.negated = true;
            t = trim(t.substr(4));
        }
        if (startsWith(t, "item ")) {
            test.kind = Condition::Item;
            t = trim(t.substr(5));
        } else if (startsWith(t, "shown ")) {
            test.kind = Condition::Shown;
            t = trim(t.substr(6));
        }
        if (!oneName(t)) return "a test needs one name: " + whole;
        test.name = std::string(t);
        tests.push_back(std::move(test));
    }
    if (tests.empty()) return "a test is missing: " + whole;
    return "";
}

std::string parseIf(std::string_view item, Steps& out) {
    const std::string whole(item);
    const size_t open = item.find('{');
    std::string_view thenText, elseText;
    size_t close = 0;
    if (open == std::string_view::npos || !block(item, open, thenText, close)) return "a branch needs { }: " + whole;
    Step s = make(Step::If);
    // The 3 skips "if ", which parseOne has already matched.
    std::string err = parseTests(trim(item.substr(3, open - 3)), s.tests);
    if (!err.empty()) return err;
    // "else" must follow the brace directly, since a semicolon would make it an item of its own
    // and an unknown step. "else if" is refused as well; a further test goes inside the else
    // block.
    std::string_view rest = trim(item.substr(close + 1));
    if (!rest.empty()) {
        if (!startsWith(rest, "else")) return "only \"else { }\" may follow a branch: " + whole;
        const size_t eopen = rest.find('{');
        size_t eclose = 0;
        if (eopen == std::string_view::npos || trim(rest.substr(4, eopen - 4)) != "" ||
            !block(rest, eopen, elseText, eclose) || !trim(rest.substr(eclose + 1)).empty())
            return "\"else\" needs { }: " + whole;
    }
    // Without an else, elseText is empty and parses to an empty list. The step is added only once
    // both blocks are read.
    if (!(err = parseList(thenText, s.then)).empty()) return err;
    if (!(err = parseList(elseText, s.otherwise)).empty()) return err;
    out.push_back(std::move(s));
    return "";
}

// Expands an animation into a show and a wait for each picture: "frames door_01 to door_03 (0.1,
// 0.1, 0.5 s)" becomes six steps. The pictures are not hidden again; "-frames" does that.
std::string parseFrames(std::string_view item, Steps& out) {
    const std::string whole(item);
    const size_t open = item.find('(');
    const size_t close = item.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return "frames need their waits in brackets: " + whole;
    std::string a, b, err;
    if (!rangeEnds(item.substr(7, open - 7), a, b)) return "a range needs \"A to B\": " + whole;
    std::vector<std::string> names = range(a, b, err);
    if (!err.empty()) return err;
    std::vector<double> waits;
    std::string_view list = item.substr(open + 1, close - open - 1);
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view w = trim(list.substr(0, comma));
        // The unit may follow any of the waits or be left out.
        if (w.size() > 2 && w.substr(w.size() - 2) == " s") w.remove_suffix(2);
        double v = 0;
        if (!number(w, v)) return "a wait is not a number: " + whole;
        waits.push_back(v);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    // Each picture needs its own wait, so the loop below can use one index for both lists.
    if (waits.size() != names.size()) return "frames and waits differ in number: " + whole;
    for (size_t i = 0; i < names.size(); ++i) {
        out.push_back(make(Step::Show, names[i]));
        out.push_back(make(Step::Wait, {}, {}, waits[i]));
    }
    return "";
}

// Tries the forms from the most specific to the most general, so the order of the checks matters.
// The item must not be empty, as item[0] is read; parseList skips empty items. The returns of the
// form push_back(...), "" add the step and report success in one expression.
std::string parseOne(std::string_view item, Steps& out) {
    const std::string whole(item);
    auto rest = [&](std::string_view prefix) { return trim(item.substr(prefix.size())); };
    static const std::pair<std::string_view, Step::Kind> bare[] = {
        {"close line", Step::CloseLine}, {"close", Step::Close}, {"hint", Step::Hint}, {"end", Step::End}};
    for (const auto& [word, kind] : bare)
        if (item == word) return out.push_back(make(kind)), "";
    if (startsWith(item, "if ")) return parseIf(item, out);
    // Must come before the check for a leading "-", which would take "frames ..." as a picture
    // name and refuse its spaces.
    if (startsWith(item, "-frames ")) {
        std::string a, b, err;
        if (!rangeEnds(item.substr(8), a, b)) return "a range needs \"A to B\": " + whole;
        for (auto& n : range(a, b, err)) out.push_back(make(Step::Hide, n));
        return err;
    }
    if (startsWith(item, "frames ")) return parseFrames(item, out);
    if (item.size() > 2 && item.substr(item.size() - 2) == " s") {
        double v = 0;
        if (!number(item.substr(0, item.size() - 2), v)) return "a wait is not a number: " + whole;
        return out.push_back(make(Step::Wait, {}, {}, v)), "";
    }
    if (item[0] == '+' || item[0] == '-') {
        const std::string_view name = trim(item.substr(1));
        if (!oneName(name)) return "a picture name is missing: " + whole;
        return out.push_back(make(item[0] == '+' ? Step::Show : Step::Hide, std::string(name))), "";
    }
    if (startsWith(item, "hint ")) {
        std::string_view id = rest("hint ");
        Step s = make(Step::HintId);
        // "hint h07 +3" gives the id h07 with level3 set; without the suffix level3 keeps its
        // default.
        if (id.size() > 3 && id.substr(id.size() - 3) == " +3") {
            s.level3 = true;
            id = trim(id.substr(0, id.size() - 3));
        }
        if (!oneName(id)) return "a hint needs one id: " + whole;
        s.name = std::string(id);
        return out.push_back(std::move(s)), "";
    }
    // The form with a bracket is caught before the word table, whose "add " takes a single short
    // name.
    if (startsWith(item, "add ") && item.find('(') != std::string_view::npos) {
        const std::string_view r = rest("add ");
        const size_t open = r.find('(');
        const std::string_view id = trim(r.substr(0, open));
        // The last test refuses an empty path: in "x ()" open is 2 and the size 4, so 4 >= 4 fails
        // it, while "x (p)" with size 5 passes.
        if (r.back() != ')' || !oneName(id) || open + 2 >= r.size()) return "\"add ID (PATH)\" expected: " + whole;
        return out.push_back(make(Step::AddPath, std::string(id), std::string(trim(r.substr(open + 1, r.size() - open - 2))))),
               "";
    }
    if (startsWith(item, "value ")) {
        const std::string_view r = rest("value ");
        const size_t space = r.find(' ');
        if (space == std::string_view::npos || trim(r.substr(space)).empty()) return "\"value KEY TEXT\" expected: " + whole;
        // The key ends at the first space and all that follows is the text, which may hold spaces
        // itself. A semicolon cannot be part of it, because the list was split before.
        return out.push_back(make(Step::Value, std::string(r.substr(0, space)), std::string(trim(r.substr(space))))), "";
    }
    if (startsWith(item, "screen ")) {
        const std::string_view s = rest("screen ");
        if (s != "allclear" && s != "joint" && s != "gameover" && s != "record") return "unknown screen: " + whole;
        return out.push_back(make(Step::Screen, std::string(s))), "";
    }
    // Each word carries its trailing space, so "on " cannot match "open ...". "show" and "hide"
    // give the same steps as "+" and "-".
    static const std::pair<std::string_view, Step::Kind> words[] = {
        {"show ", Step::Show},     {"hide ", Step::Hide},   {"on ", Step::On},          {"off ", Step::Off},
        {"gameover ", Step::GameOver}, {"sound ", Step::Sound}, {"music ", Step::Music}, {"stop ", Step::StopMusic},
        {"top ", Step::Top},       {"open ", Step::Open},   {"view ", Step::View},      {"add ", Step::Add},
        {"remove ", Step::Remove}, {"gain ", Step::Gain},   {"set ", Step::Set},        {"unset ", Step::Unset},
        {"call ", Step::Call},     {"scene ", Step::Scene},
    };
    for (const auto& [word, kind] : words) {
        if (!startsWith(item, word)) continue;
        std::string_view name = rest(word);
        Step::Kind k = kind;
        // "gain key open" is the one form here with a second word; it is cut off before the check
        // for a single name.
        if (k == Step::Gain && name.size() > 5 && name.substr(name.size() - 5) == " open") {
            name = trim(name.substr(0, name.size() - 5));
            k = Step::GainOpen;
        }
        if (name.empty()) return "a name is missing: " + whole;
        if (!oneName(name)) return "a name holds a space: " + whole;
        return out.push_back(make(k, std::string(name))), "";
    }
    return "unknown step: " + whole;
}

std::string parseList(std::string_view text, Steps& out) {
    std::vector<std::string_view> items;
    std::string err;
    if (!splitItems(text, items, err)) return err;
    for (std::string_view item : items) {
        // Empty items come from a trailing or doubled semicolon and are allowed.
        if (item.empty()) continue;
        if (!(err = parseOne(item, out)).empty()) return err;
    }
    return "";
}

}  // namespace

// Both names must share everything before their last two characters, and the numbers must not
// fall: door_08 to door_11 gives door_08, door_09, door_10 and door_11, and equal ends give one
// name. error is written only on failure, so the caller must pass it in empty.
std::vector<std::string> range(std::string_view first, std::string_view last, std::string& error) {
    int from = 0, to = 0;
    // twoDigits comes first because it also makes sure of two characters, without which the size()
    // - 2 below would wrap around.
    if (!twoDigits(first, from) || !twoDigits(last, to) ||
        first.substr(0, first.size() - 2) != last.substr(0, last.size() - 2) || to < from) {
        error = "not a range of pictures: " + std::string(first) + " to " + std::string(last);
        return {};
    }
    std::vector<std::string> names;
    const std::string stem(first.substr(0, first.size() - 2));
    for (int i = from; i <= to; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02d", i);
        names.push_back(stem + digits);
    }
    return names;
}

Parsed parse(std::string_view text) {
    Parsed p;
    p.error = parseList(text, p.steps);
    // Steps read before the error are dropped, so a broken text has no effect instead of half of
    // one.
    if (!p.error.empty()) p.steps.clear();
    return p;
}

// A call counts as a wait because the action it names is a routine that may wait. makeBindings
// uses the answer to choose between run and apply.
bool waits(const Steps& steps) {
    bool any = false;
    forEachStep(steps, [&](const Step& s) { any = any || s.kind == Step::Wait || s.kind == Step::Call; });
    return any;
}

}  // namespace escape
