/*
 * Checks a link, starts xdg-open on it as a child process, and leaves a detached thread to collect
 * the child's exit status.
 */
#include "platform/io/system_url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace plat {

bool SystemUrlOpener::acceptable(const std::string& url) {
    if (url.empty() || url.front() == '-') return false;
    // Read as unsigned so UTF-8 bytes from 0x80 up do not turn negative and count as below 0x20.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool SystemUrlOpener::open(const std::string& url) {
    if (!acceptable(url)) {
        Log::error("url opener: refused " + url);
        return false;
    }
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is returned, not left in errno, so rc goes to strerror; 0 says only that
    // the child started.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::error("url opener: cannot start xdg-open: " + std::string(std::strerror(rc)));
        return false;
    }
    // Reaped in the background so the game never waits for the browser.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace plat
