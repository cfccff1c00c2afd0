#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "server/document_cipher.h"

namespace porumea::server {

// A report's line in the report log: the request target as received, with control characters
// (CR and LF above all) removed so that one report is always one line.
std::string reportLine(std::string_view target);

// Appends report lines to a file, one at a time across the server's worker threads. An empty
// path keeps nothing.
class ReportLog {
public:
    explicit ReportLog(std::filesystem::path path) : path_(std::move(path)) {}
    // False with the reason in error when the line could not be written.
    bool append(std::string_view target, std::string& error);

private:
    std::filesystem::path path_;
    std::mutex mutex_;
};

// The stand-in for the maker's web server, on 127.0.0.1 only. The documents are read from the
// docs folder at each request, so they can be swapped while it runs.
class StandInServer {
public:
    struct Options {
        CipherKeys keys;
        std::filesystem::path docs;       // holds settings.xml and hints.xml
        std::filesystem::path reportLog;  // empty: reports are answered, not kept
    };

    explicit StandInServer(Options options);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // Binds 127.0.0.1:port, any free port for 0. Returns the port, or -1 with the reason in error.
    int bind(int port, std::string& error);
    // Serves until stop(); call after bind(). False when serving could not start.
    bool run();
    // Safe from any thread, also before run().
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace porumea::server
