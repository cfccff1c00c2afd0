/*
 * Starts a program with pipes on its three standard streams, feeds it input, and reads its output
 * and exit status within deadlines. The constructor forks and writes the input, readLine and
 * waitExit are then polled, and the destructor ends a child that is still running. runToEnd
 * combines these into one call for programs expected to finish by themselves.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as "wait for ever".
int millisLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& input) {
    int in[2], out[2], err[2];
    // Close-on-exec keeps the original pipe ends out of the new program; the dup2 copies do not
    // inherit the flag.
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execv(args[0], args.data());
        // Reached only if execv fails. _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this write end, reading the child's output would never reach end of
    // file.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    // Small inputs only: they fit in the pipe, so writing cannot wait on the child.
    signal(SIGPIPE, SIG_IGN);
    for (size_t done = 0; pid_ > 0 && done < input.size();) {
        const ssize_t n = write(in[1], input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(in[1]);
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_ && !terminate(std::chrono::seconds(5))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

// The deadline covers the whole line, not each read. A partial line stays in pending_ for the next
// call or for remainingOutput.
std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        if (const size_t nl = pending_.find('\n'); nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, millisLeft(end)) <= 0) return std::nullopt;
        char buf[4096];
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        pending_.append(buf, static_cast<size_t>(n));
    }
}

// A zero deadline checks once. The status is kept after reaping, so later calls return the same
// code; death by a signal gives -1.
std::optional<int> ChildProcess::waitExit(std::chrono::milliseconds deadline) {
    if (pid_ <= 0) return std::nullopt;
    const auto end = Clock::now() + deadline;
    while (!reaped_) {
        const pid_t r = waitpid(pid_, &status_, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            break;
        }
        if (r < 0 || Clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::optional<int> ChildProcess::terminate(std::chrono::milliseconds deadline) {
    // A reaped pid may already belong to another process, so it is not signalled.
    if (pid_ > 0 && !reaped_) kill(pid_, SIGTERM);
    return waitExit(deadline);
}

std::string ChildProcess::drain(int& fd) {
    std::string text;
    if (fd < 0) return text;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fd);
    // Marks the descriptor as closed, so a second drain returns nothing and the destructor does
    // not close it again.
    fd = -1;
    return text;
}

std::string ChildProcess::remainingOutput() {
    std::string text = std::move(pending_);
    pending_.clear();
    return text + drain(out_);
}

std::string ChildProcess::errorOutput() {
    return drain(err_);
}

RunResult runToEnd(const std::vector<std::string>& argv, const std::string& input,
                   std::chrono::milliseconds deadline) {
    ChildProcess child(argv, input);
    RunResult result;
    // Output is read while waiting, so a child that writes much never blocks on a full pipe.
    const auto end = Clock::now() + deadline;
    while (!(result.exitCode = child.waitExit(std::chrono::milliseconds(0))) && Clock::now() < end) {
        if (auto line = child.readLine(std::chrono::milliseconds(20)))
            result.out += *line + "\n";
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // exitCode stays empty after a timeout, which is how callers tell it from a normal exit.
    if (!result.exitCode) {
        kill(child.pid(), SIGKILL);
        child.waitExit(std::chrono::seconds(5));
    }
    result.out += child.remainingOutput();
    result.err = child.errorOutput();
    return result;
}
