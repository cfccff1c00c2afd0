/*
 * Starts the server program as a child for a test, learns its port from the first line it prints,
 * and supplies a blocking GET, the development keys and whole-file reads and writes. ServerGuard
 * builds the command line and then waits for that line; url() uses the port found there, so port()
 * has to be nonzero before a fetch means anything.
 */
#include "server_fixture.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/io/curl_http.h"

namespace {

constexpr std::string_view kListening = "listening on 127.0.0.1:";

}  // namespace

std::string repoPath(const std::string& relative) {
    return std::string(PORUMEA_SOURCE_DIR) + "/" + relative;
}

std::string developmentConfig() {
    return repoPath("config/local.conf");
}

std::vector<std::string> serverCommand(const std::vector<std::string>& args) {
    std::vector<std::string> argv{PORUMEA_SERVER};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// The arguments are assembled inside the initializer because child_ starts the program as soon as
// it is constructed.
ServerGuard::ServerGuard(const std::string& docs, const std::string& reportLog, const std::string& config)
    : child_(serverCommand([&] {
          std::vector<std::string> args{"--config", config.empty() ? developmentConfig() : config, "--docs", docs};
          if (!reportLog.empty()) args.insert(args.end(), {"--report-log", reportLog});
          return args;
      }())) {
    const std::optional<std::string> line = child_.readLine(std::chrono::seconds(10));
    // On a timeout, an early exit or a different first line, port_ keeps its 0.
    if (!line || !line->starts_with(kListening)) return;
    const std::string_view digits = std::string_view(*line).substr(kListening.size());
    std::from_chars(digits.data(), digits.data() + digits.size(), port_);
}

std::string ServerGuard::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

plat::HttpResult fetch(const std::string& url, std::chrono::seconds deadline) {
    plat::CurlHttp http(static_cast<int>(deadline.count()));
    const auto request = http.get(url);
    // Two seconds beyond the figure given to the client, 12 for the default 10, so that a timeout
    // it reports itself can still reach the result.
    const auto end = std::chrono::steady_clock::now() + deadline + std::chrono::seconds(2);
    while (!request->done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!request->done()) return plat::HttpResult::failure("no answer in time");
    plat::HttpResult result;
    result.exchanged = request->status() != 0;
    result.status = request->status();
    result.body = request->body();
    result.error = request->error();
    result.timedOut = request->timedOut();
    return result;
}

porumea::server::CipherKeys developmentKeys() {
    std::string error;
    return porumea::server::loadCipherKeys(developmentConfig(), error).value_or(porumea::server::CipherKeys{});
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so a request made next finds
    // the full text.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
