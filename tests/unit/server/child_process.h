#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A program run as a child process with its standard streams on pipes. The destructor ends a
// child that is still running (SIGTERM, then SIGKILL after a grace period) and reaps it, so a
// failing test never leaves a server behind.
class ChildProcess {
public:
    // Starts argv[0] with the arguments; input is written to its standard input, which is then
    // closed. started() tells whether it ran.
    explicit ChildProcess(const std::vector<std::string>& argv, const std::string& input = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // The next line of standard output, without its line feed; nullopt at the deadline or at the
    // end of the output.
    std::optional<std::string> readLine(std::chrono::milliseconds deadline);

    // The exit status once the child has ended within the deadline; -1 for a child ended by a
    // signal; nullopt when it is still running.
    std::optional<int> waitExit(std::chrono::milliseconds deadline);

    // Sends SIGTERM and waits for the exit as waitExit does.
    std::optional<int> terminate(std::chrono::milliseconds deadline);

    // What the child wrote after the lines already read, once it has ended.
    std::string remainingOutput();
    std::string errorOutput();

private:
    static std::string drain(int& fd);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::string pending_;  // output read beyond the last line handed out
};

// Runs a program to its end (bounded by the deadline) and collects what it wrote.
struct RunResult {
    std::optional<int> exitCode;  // nullopt: it did not end in time and was killed
    std::string out;
    std::string err;
};
RunResult runToEnd(const std::vector<std::string>& argv, const std::string& input = {},
                   std::chrono::milliseconds deadline = std::chrono::seconds(20));
