#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/io/http.h"
#include "server/document_cipher.h"
#include "tests/support/temp_dir.h"

// A porumea-server child on a free port of 127.0.0.1, ended when the guard goes.
class ServerGuard {
public:
    // Starts the server with the development configuration unless config is given.
    ServerGuard(const std::string& docs, const std::string& reportLog = {}, const std::string& config = {});

    // The port from its first line; 0 when it did not come up within the deadline.
    int port() const { return port_; }
    std::string url(const std::string& pathAndQuery) const;
    ChildProcess& process() { return child_; }

private:
    ChildProcess child_;
    int port_ = 0;
};

std::string developmentConfig();
std::string repoPath(const std::string& relative);
std::vector<std::string> serverCommand(const std::vector<std::string>& args);

// One GET through the libcurl client, waited for at most the deadline.
plat::HttpResult fetch(const std::string& url, std::chrono::seconds deadline = std::chrono::seconds(10));

porumea::server::CipherKeys developmentKeys();
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

// A fresh folder for one server test, removed with everything in it.
class TempDir : public porumea::test::TempDir {
public:
    TempDir() : porumea::test::TempDir("porumea-server") {}
};
