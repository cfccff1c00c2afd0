/*
 * Keeps log lines in one process-wide list, each with the frame it was written in, and echoes them
 * to standard error when the settings allow. The shorthand calls go through write, and the
 * searches read the same list, so clearing it also empties what they can find.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace plat {
namespace {
struct LogState {
    std::vector<LogLine> lines;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
    std::function<long long()> frame;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    long long frame = s.frame ? s.frame() : 0;
    s.lines.push_back({level, std::string(text), frame});
    // Errors pass at either level; with echoLevel at Error, an info line is still kept in memory
    // but not printed.
    if (s.echo && (level == LogLevel::Error || s.echoLevel == LogLevel::Info)) {
        std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Error ? "error" : "info",
                     static_cast<int>(text.size()), text.data());
    }
}

const std::vector<LogLine>& Log::lines() { return state().lines; }
size_t Log::size() { return state().lines.size(); }
void Log::clear() { state().lines.clear(); }
void Log::setEcho(bool on) { state().echo = on; }
void Log::setEchoLevel(LogLevel minimum) { state().echoLevel = minimum; }
void Log::setFrameSource(std::function<long long()> source) { state().frame = std::move(source); }

bool Log::contains(std::string_view text, size_t from) { return countContaining(text, from) > 0; }

// Counts lines, not occurrences: "aa" adds 1 for "a". Passing an earlier size() as from looks at
// newer lines only; a from past the end gives 0.
size_t Log::countContaining(std::string_view text, size_t from) {
    size_t n = 0;
    const auto& lines = state().lines;
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace plat
