/*
 * Turns the text of a play script into a list of commands and a list of error messages. Each line
 * loses its comment and outer blanks, its leading words are matched against one table to get the
 * verb, and the rest is parsed by the rules of that verb. A bad line adds an error and parsing
 * goes on, so one pass reports the bad lines together. The helpers work on views into the caller's
 * text, and what a command keeps is copied into its own strings.
 */
#include "app/script/script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace porumea::script {
namespace {

struct VerbWords {
    Verb verb;
    std::string_view words;
};

// Read in both directions, words to verb when parsing and verb to words in messages. A verb
// without an entry here can't be written in a script and is named "?".
constexpr VerbWords kVerbs[] = {
    {Verb::Tap, "tap"},
    {Verb::TapAt, "tapat"},
    {Verb::Select, "select"},
    {Verb::Inspect, "inspect"},
    {Verb::Wait, "wait"},
    {Verb::Frames, "frames"},
    {Verb::Goto, "goto"},
    {Verb::Reload, "reload"},
    {Verb::Restart, "restart"},
    {Verb::Pause, "pause"},
    {Verb::Resume, "resume"},
    {Verb::ExpectState, "expect state"},
    {Verb::ExpectVisible, "expect visible"},
    {Verb::ExpectHidden, "expect hidden"},
    {Verb::ExpectTappable, "expect tappable"},
    {Verb::ExpectUntappable, "expect untappable"},
    {Verb::ExpectView, "expect view"},
    {Verb::ExpectItem, "expect item"},
    {Verb::ExpectNoItem, "expect no item"},
    {Verb::ExpectSelected, "expect selected"},
    {Verb::ExpectScene, "expect scene"},
    {Verb::ExpectSound, "expect sound"},
    {Verb::ExpectLog, "expect log"},
    {Verb::ExpectHint, "expect hint"},
    {Verb::ExpectText, "expect text"},
    {Verb::ExpectPref, "expect pref"},
    {Verb::Shot, "shot"},
};

// A carriage return is not white space here, which is why parseScript removes it separately.
bool isSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A "#" at the beginning of the line or after white space starts a comment, so names and
// texts may still hold one ("item#2").
std::string_view withoutComment(std::string_view line) {
    // There is no escape for it: in "expect text A = #1" the "#" follows a blank, so the value is
    // cut down to nothing.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

// Splits off the first word.
std::string_view firstWord(std::string_view& rest) {
    rest = trim(rest);
    size_t end = 0;
    while (end < rest.size() && !isSpace(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    // What is left is trimmed too, so callers can test it for empty to see whether anything
    // follows. With no words left, the returned word is empty.
    rest = trim(rest.substr(end));
    return word;
}

// The copy is needed because strtod wants a terminated string and a view has none. The whole word
// must be used, so "12x" is refused, and the finite test refuses "inf", "nan" and overflow such as
// "1e999".
std::optional<double> number(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::string text(s);
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// from_chars accepts no leading plus sign and reports values that don't fit an int. "5.0" is
// refused for its unread tail; "-5" gets through and is left to the caller's range check.
std::optional<int> wholeNumber(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string unescapeText(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A known pair is consumed together, so two backslashes followed by "n" give one backslash
        // and an "n", not a line break. Other backslashes, and one at the very end, stay as they
        // are.
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out += s[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// "KEY = VALUE": false without "=" or without a key.
bool keyAndValue(std::string_view rest, std::string& key, std::string& value) {
    // The first "=" splits the line: "a = b = c" gives the key "a" and the value "b = c". An empty
    // value is allowed.
    size_t eq = rest.find('=');
    if (eq == std::string_view::npos) return false;
    key = std::string(trim(rest.substr(0, eq)));
    value = std::string(trim(rest.substr(eq + 1)));
    return !key.empty();
}

// Parses the words after the verb into c; returns an error message, or "" when the line is good.
std::string parseArguments(Command& c, std::string_view rest) {
    const std::string name(verbName(c.verb));
    // There is no default case, so compilers that check enum switches can point out a verb added
    // without its parsing.
    switch (c.verb) {
        case Verb::Tap:
        case Verb::Select:
        case Verb::Inspect:
        case Verb::Goto:
        case Verb::Shot:
        case Verb::ExpectVisible:
        case Verb::ExpectHidden:
        case Verb::ExpectTappable:
        case Verb::ExpectUntappable:
        case Verb::ExpectView:
        case Verb::ExpectItem:
        case Verb::ExpectNoItem:
        case Verb::ExpectSelected:
        case Verb::ExpectScene:
        case Verb::ExpectSound:
        case Verb::ExpectHint:
        case Verb::ExpectLog: {
            if (rest.empty()) {
                const bool item = c.verb == Verb::Select || c.verb == Verb::Inspect || c.verb == Verb::ExpectItem ||
                                  c.verb == Verb::ExpectNoItem || c.verb == Verb::ExpectSelected;
                const char* what = item                           ? "an item"
                                   : c.verb == Verb::Goto || c.verb == Verb::ExpectScene ? "a scene"
                                   : c.verb == Verb::ExpectSound  ? "a sound"
                                   : c.verb == Verb::ExpectHint   ? "a hint id"
                                   : c.verb == Verb::ExpectLog    ? "the text to look for"
                                   : c.verb == Verb::Shot         ? "a picture name"
                                                                  : "an object name";
                return name + " needs " + what;
            }
            // Everything left is the subject, inner blanks included: "tap Red Key" looks for "Red
            // Key".
            c.subject = std::string(rest);
            return "";
        }
        case Verb::TapAt: {
            // The order matters: each call takes a word off rest, so X is read before Y, and
            // anything still left is an error.
            std::string_view xs = firstWord(rest), ys = firstWord(rest);
            if (xs.empty() || ys.empty() || !rest.empty()) return "tapat needs X and Y";
            auto x = number(xs), y = number(ys);
            if (!x || !y) return "tapat: X and Y must be numbers";
            // The upper bounds are excluded, as in the runner's screen check: 639.5 is taken, 640
            // is refused.
            if (*x < 0 || *x >= 640 || *y < 0 || *y >= 1136) return "tapat: the point must lie on the 640 x 1136 canvas";
            c.x = static_cast<float>(*x);
            c.y = static_cast<float>(*y);
            return "";
        }
        case Verb::Wait: {
            std::string_view s = firstWord(rest);
            if (s.empty() || !rest.empty()) return "wait needs a number of seconds";
            auto v = number(s);
            if (!v || *v < 0) return "wait: '" + std::string(s) + "' is not a number of seconds";
            // Exactly the maximum is still allowed. The cast makes the message say 3600 instead of
            // 3600.000000.
            if (*v > kMaxWaitSeconds) return "wait: at most " + std::to_string(static_cast<int>(kMaxWaitSeconds)) + " seconds";
            c.seconds = *v;
            return "";
        }
        case Verb::Frames: {
            std::string_view s = firstWord(rest);
            if (s.empty() || !rest.empty()) return "frames needs a number of frames";
            auto v = wholeNumber(s);
            if (!v || *v < 1 || *v > kMaxFrames)
                return "frames: '" + std::string(s) + "' is not a whole number from 1 to " + std::to_string(kMaxFrames);
            c.frames = *v;
            return "";
        }
        case Verb::Reload:
        case Verb::Restart:
        case Verb::Pause:
        case Verb::Resume:
            if (!rest.empty()) return name + " takes nothing after it";
            return "";
        case Verb::ExpectState: {
            if (keyAndValue(rest, c.subject, c.value)) return "";
            // A line with "=" is the KEY = VALUE form even when its key is missing.
            std::string_view words = rest;
            // Looks for a blank followed by "absent" at the end. "lamp absent" has 11 characters:
            // the last six match, the blank is at index 4 and the key becomes "lamp". "lampabsent"
            // and a bare "absent" are refused.
            if (words.find('=') == std::string_view::npos && words.size() > 6 &&
                words.substr(words.size() - 6) == "absent" && isSpace(words[words.size() - 7])) {
                c.subject = std::string(trim(words.substr(0, words.size() - 6)));
                c.absent = true;
                if (!c.subject.empty()) return "";
            }
            return "expect state needs KEY = VALUE or KEY absent";
        }
        case Verb::ExpectText:
            if (!keyAndValue(rest, c.subject, c.value)) return "expect text needs NAME = TEXT";
            // Only text values are unescaped; state and pref values keep their backslashes.
            c.value = unescapeText(c.value);
            return "";
        case Verb::ExpectPref:
            if (!keyAndValue(rest, c.subject, c.value)) return "expect pref needs KEY = VALUE";
            return "";
    }
    return "unknown command";
}

// The match is exact and case-sensitive, against words joined by single blanks.
std::optional<Verb> verbOf(std::string_view words) {
    for (const auto& v : kVerbs)
        if (v.words == words) return v.verb;
    return std::nullopt;
}

}  // namespace

std::string_view verbName(Verb v) {
    for (const auto& w : kVerbs)
        if (w.verb == v) return w.words;
    return "?";
}

bool isAction(Verb v) {
    switch (v) {
        case Verb::Tap:
        case Verb::TapAt:
        case Verb::Select:
        case Verb::Inspect:
        case Verb::Goto:
        case Verb::Reload:
        case Verb::Restart:
        case Verb::Pause:
        case Verb::Resume:
            return true;
        // Waits, frames, shots and expectations are not actions, so in "tap A", "wait 1", "expect
        // sound S" the sounds still count from the tap. A new verb that changes the game must be
        // listed above.
        default:
            return false;
    }
}

Script parseScript(std::string_view text, const std::string& file) {
    Script out;
    int lineNo = 0;
    while (!text.empty()) {
        // Blank and comment lines are counted too, so the numbers in messages match the file.
        ++lineNo;
        size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        // Without a line break the rest of the text is the last line, and removing all of it ends
        // the loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // A UTF-8 byte order mark would otherwise stick to the first word and make its command
        // unknown.
        if (lineNo == 1 && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
        // Lines ending in CR LF would otherwise carry the CR into the last name or value.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view rest = trim(withoutComment(raw));
        if (rest.empty()) continue;

        const std::string where = file + ":" + std::to_string(lineNo) + ": ";
        std::string words(firstWord(rest));
        if (words == "expect") {
            std::string_view kind = firstWord(rest);
            if (kind.empty()) {
                out.errors.push_back(where + "expect needs what to check");
                continue;
            }
            // The words are joined again with one blank to match the table, however they were
            // spaced. "no" needs a third word: "expect  no  item Key" becomes "expect no item" and
            // leaves "Key" as the argument.
            words += " " + std::string(kind);
            if (kind == "no") {
                std::string_view what = firstWord(rest);
                if (what != "item") {
                    out.errors.push_back(where + "unknown expectation 'no" + (what.empty() ? "" : " " + std::string(what)) + "'");
                    continue;
                }
                words += " item";
            }
        }
        auto verb = verbOf(words);
        if (!verb) {
            // The prefix test tells expectations from commands, and dropping its 7 characters
            // leaves just the unknown word: "expect foo" is reported as 'foo'.
            out.errors.push_back(where + (words.rfind("expect ", 0) == 0 ? "unknown expectation '" + words.substr(7) + "'"
                                                                         : "unknown command '" + words + "'"));
            continue;
        }
        Command c;
        c.verb = *verb;
        c.file = file;
        c.line = lineNo;
        std::string error = parseArguments(c, rest);
        if (!error.empty()) {
            out.errors.push_back(where + error);
            continue;
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

Script parseScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened comes back as an error like the others, with 0 as the line since
    // none was read. An empty file gives neither commands nor errors.
    if (!in) return Script{{}, {path + ":0: cannot open the script"}};
    std::stringstream ss;
    ss << in.rdbuf();
    return parseScript(ss.str(), path);
}

}  // namespace porumea::script
