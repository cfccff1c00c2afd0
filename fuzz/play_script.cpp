// Play scripts: whatever the parser accepts prints back to a script that parses to the same
// commands, and a line it refuses is one error naming that line.
#include <charconv>
#include <string>

#include "app/script/script.h"
#include "fuzz/fuzz_check.h"

namespace {

using porumea::script::Command;
using porumea::script::Verb;

// The shortest text that reads back as exactly this double; a float widens to it exactly.
std::string number(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
}

std::string print(const Command& c) {
    const std::string verb(porumea::script::verbName(c.verb));
    switch (c.verb) {
        case Verb::TapAt: return verb + " " + number(c.x) + " " + number(c.y);
        case Verb::Wait: return verb + " " + number(c.seconds);
        case Verb::Frames: return verb + " " + std::to_string(c.frames);
        case Verb::Reload:
        case Verb::Restart:
        case Verb::Pause:
        case Verb::Resume: return verb;
        case Verb::ExpectState:
            return c.absent ? verb + " " + c.subject + " absent" : verb + " " + c.subject + "=" + c.value;
        case Verb::ExpectText: return verb + " " + c.subject + "=" + escaped(c.value);
        case Verb::ExpectPref: return verb + " " + c.subject + "=" + c.value;
        default: return verb + " " + c.subject;
    }
}

bool same(const Command& a, const Command& b) {
    return a.verb == b.verb && a.subject == b.subject && a.value == b.value && a.absent == b.absent &&
           a.seconds == b.seconds && a.frames == b.frames && a.x == b.x && a.y == b.y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string_view text = porumea::fuzz::text(data, size);
    const porumea::script::Script parsed = porumea::script::parseScript(text, "fuzz.play");
    int lastLine = 0;
    for (const Command& c : parsed.commands) {
        FUZZ_CHECK(c.line > lastLine, "commands keep the order of their lines");
        lastLine = c.line;
        FUZZ_CHECK(c.file == "fuzz.play", "a command names its file");
        if (c.verb == Verb::Wait) FUZZ_CHECK(c.seconds >= 0 && c.seconds <= porumea::script::kMaxWaitSeconds, "waits are bounded");
        if (c.verb == Verb::Frames) FUZZ_CHECK(c.frames >= 1 && c.frames <= porumea::script::kMaxFrames, "frames are bounded");
        if (c.verb == Verb::TapAt) FUZZ_CHECK(c.x >= 0 && c.x < 640 && c.y >= 0 && c.y < 1136, "taps land on the canvas");
    }
    for (const auto& e : parsed.errors) FUZZ_CHECK(e.starts_with("fuzz.play:"), "an error names its file and line");

    // Lines end in CR LF, so a name that itself ends in a carriage return keeps it.
    std::string printed;
    for (const Command& c : parsed.commands) printed += print(c) + "\r\n";
    const porumea::script::Script again = porumea::script::parseScript(printed, "printed.play");
    FUZZ_CHECK(again.errors.empty(), "a printed script parses");
    FUZZ_CHECK(again.commands.size() == parsed.commands.size(), "a printed script keeps every command");
    for (size_t i = 0; i < parsed.commands.size(); ++i)
        FUZZ_CHECK(same(parsed.commands[i], again.commands[i]), "a printed command reads back the same");
    return 0;
}
