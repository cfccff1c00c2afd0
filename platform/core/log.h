#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    long long frame;
};

// The one log of the process. Lines are kept in memory so tests and play scripts can read them;
// echoing to standard error is on by default and can be switched off.
class Log {
public:
    static void info(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    static const std::vector<LogLine>& lines();
    static size_t size();
    static void clear();
    static void setEcho(bool on);
    static void setEchoLevel(LogLevel minimum);
    // Frame number stamped on lines; set by the engine.
    static void setFrameSource(std::function<long long()> source);
    static bool contains(std::string_view text, size_t from = 0);
    static size_t countContaining(std::string_view text, size_t from = 0);
};

}  // namespace plat
