/*
 * Starts the document server from the command line and keeps it running until a stop signal or an
 * error. The arguments, the keys and the folder are checked before the port is taken, and the port
 * is announced only once it is bound. Signals are blocked in main and taken by one waiting thread,
 * which asks the server to stop; main then joins that thread and turns the result into the exit
 * code.
 */
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "server/document_cipher.h"
#include "server/stand_in_server.h"

namespace {

using porumea::server::StandInServer;

constexpr const char* kUsage =
    "usage: porumea-server --config FILE --docs DIR [--port N] [--report-log FILE]";

// Exit code 2 means a wrong command line; 1, from failure(), means the command line was understood
// but the server could not start or keep serving.
int usageError(const std::string& message) {
    std::cerr << "porumea-server: " << message << " (" << kUsage << ")" << std::endl;
    return 2;
}

int failure(const std::string& message) {
    std::cerr << "porumea-server: " << message << std::endl;
    return 1;
}

// An empty text means the option was not given. Without a report log the server still answers
// reports but keeps none.
struct Arguments {
    std::string config;
    std::string docs;
    std::string reportLog;
    int port = 0;
};

// Returns an empty text when the arguments are sound, else what is wrong with them.
std::string parse(int argc, char** argv, Arguments& args, bool& help) {
    // Arguments are read in order: --help ends the reading before the required options are
    // checked, but an unknown argument ahead of it is still an error. A repeated option keeps its
    // last value.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return {};
        }
        std::string* target = arg == "--config" ? &args.config
                              : arg == "--docs" ? &args.docs
                              : arg == "--report-log" ? &args.reportLog
                                                       : nullptr;
        if (!target && arg != "--port") return "unknown argument \"" + std::string(arg) + "\"";
        if (i + 1 >= argc) return std::string(arg) + " needs a value";
        const std::string_view value = argv[++i];
        if (target) {
            *target = value;
            continue;
        }
        int port = -1;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
        // The whole value must be a number: "80x" stops at the x and is refused, as are "-1" and
        // 65536.
        if (ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535)
            return "--port takes a number from 0 to 65535, not \"" + std::string(value) + "\"";
        args.port = port;
    }
    if (args.config.empty()) return "--config FILE is required";
    if (args.docs.empty()) return "--docs DIR is required";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    bool help = false;
    if (const std::string problem = parse(argc, argv, args, help); !problem.empty()) return usageError(problem);
    if (help) {
        std::cout << kUsage << "\n"
                  << "Serves the enciphered documents of DIR (settings.xml, hints.xml) on 127.0.0.1 and\n"
                  << "appends each report it receives to the report log. Port 0 or none: a free port.\n"
                  << "The first line on standard output is \"listening on 127.0.0.1:PORT\".\n";
        return 0;
    }

    std::string error;
    std::string warnings;
    const auto keys = porumea::server::loadCipherKeys(args.config, error, &warnings);
    // Shown before the result is checked, since a skipped line may explain why a key is reported
    // as not set.
    if (!warnings.empty()) std::cerr << warnings << std::flush;
    if (!keys) return failure(error + "; refusing to start");
    std::error_code ec;
    // With ec passed in, a path that cannot be examined counts as no folder instead of throwing.
    if (!std::filesystem::is_directory(args.docs, ec)) return failure(args.docs + ": not a folder");

    // Blocked before any thread starts, so every thread inherits the mask and the waiter below
    // is the only one to take these signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up during an answer would otherwise end the whole process.
    signal(SIGPIPE, SIG_IGN);

    StandInServer server({.keys = *keys, .docs = args.docs, .reportLog = args.reportLog});
    const int port = server.bind(args.port, error);
    if (port < 0) return failure(error);
    std::printf("listening on 127.0.0.1:%d\n", port);
    // Output to a pipe is buffered, so without the flush a program waiting for the port would not
    // see this line.
    std::fflush(stdout);

    std::atomic<bool> signalled{false};
    std::thread waiter([&server, &stopSignals, &signalled] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // Set before stop(), so that main finds it true when run() returns because of the signal.
        signalled = true;
        server.stop();
    });
    const bool ok = server.run();
    // Wakes the waiter when serving ended without a signal.
    if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter uses the server and other locals of main by reference, so it must end before they
    // do.
    waiter.join();
    return ok ? 0 : failure("serving stopped with an error");
}
