#include "server/stand_in_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace porumea::server {
namespace {

constexpr const char* kHost = "127.0.0.1";
// The game sends no request bodies at all (its reports are a few hundred bytes of query), so
// anything larger than this is refused before it is read.
constexpr size_t kMaxRequestBody = 16 * 1024;
constexpr const char* kTooLarge = "request body too large\n";

struct Page {
    const char* path;
    const char* title;
};

// The web views of the game open these; the stand-in only needs to answer with a page.
constexpr Page kPages[] = {
    {"/tarnwick/webview/banner.php", "Web banner"},
    {"/webview/ourapp/oneapp.php", "Our apps"},
};

constexpr const char* kReports[] = {"/tarnwick/i.php", "/tarnwick/stage.php"};

struct Document {
    const char* path;
    const char* file;
};

constexpr Document kDocuments[] = {
    {"/tarnwick/c.php", "settings.xml"},
    {"/tarnwick/h.php", "hints.xml"},
};

std::string page(const char* title) {
    return std::string("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + title +
           "</title></head>\n<body><p>" + title + " (stand-in server)</p></body></html>\n";
}

bool readFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = path.string() + ": cannot read the file";
        return false;
    }
    bytes = text.str();
    return true;
}

// httplib matches handler paths as regular expressions; ours are literal.
std::string literalPath(std::string_view path) {
    std::string pattern;
    for (char c : path) {
        if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

void logError(const std::string& line) {
    std::cerr << "porumea-server: " << line << std::endl;
}

}  // namespace

std::string reportLine(std::string_view target) {
    std::string line;
    line.reserve(target.size());
    for (char c : target) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) line += c;
    }
    return line;
}

bool ReportLog::append(std::string_view target, std::string& error) {
    if (path_.empty()) return true;
    const std::string line = reportLine(target) + "\n";
    std::lock_guard<std::mutex> lock(mutex_);
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    if (out.is_open()) out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
    if (!out.is_open() || !out.good()) {
        error = path_.string() + ": cannot append the report: " + std::strerror(errno);
        return false;
    }
    return true;
}

struct StandInServer::Impl {
    explicit Impl(Options o) : options(std::move(o)), reports(options.reportLog) {}

    Options options;
    ReportLog reports;
    httplib::Server http;

    std::mutex mutex;
    std::condition_variable changed;
    bool stopRequested = false;
    bool serving = false;
};

StandInServer::StandInServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
    Impl& impl = *impl_;
    // httplib's default adds SO_REUSEPORT, which lets a second server share a taken port and
    // take half of its requests; a taken port must be an error instead.
    // TCP_NODELAY: a response goes out in more than one write, and with Nagle on the later ones
    // wait for the client's delayed acknowledgement. Accepted connections inherit it.
    impl.http.set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    impl.http.set_tcp_nodelay(true);
    impl.http.set_payload_max_length(kMaxRequestBody);
    // The cap above holds only for bodies httplib reads with a length: it reads a chunked body
    // whole and leaves a GET's body for the next request line to take in. So a body of unknown
    // length or beyond the cap is answered here, before any of it is read, and the connection
    // ends with the answer so no unread byte is taken for a request.
    impl.http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const bool unknownLength = req.has_header("Transfer-Encoding");
        const bool tooLong = req.get_header_value<uint64_t>("Content-Length") > kMaxRequestBody;
        if (!unknownLength && !tooLong) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 413;
        res.set_header("Connection", "close");
        res.set_content_provider(std::strlen(kTooLarge), "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write(kTooLarge, std::strlen(kTooLarge));
            return false;  // ends the connection once the answer is out
        });
        return httplib::Server::HandlerResponse::Handled;
    });
    for (const Document& doc : kDocuments) {
        impl.http.Get(literalPath(doc.path), [&impl, doc](const httplib::Request&, httplib::Response& res) {
            std::string plain;
            std::string error;
            if (!readFile(impl.options.docs / doc.file, plain, error)) {
                logError(error);
                res.status = 503;
                res.set_content("document unavailable\n", "text/plain");
                return;
            }
            res.set_content(encipherDocument(impl.options.keys, plain), "text/plain");
        });
    }
    for (const char* path : kReports) {
        impl.http.Get(literalPath(path), [&impl](const httplib::Request& req, httplib::Response& res) {
            std::string error;
            if (!impl.reports.append(req.target, error)) logError(error);
            res.set_content("ok\n", "text/plain");
        });
    }
    for (const Page& p : kPages) {
        impl.http.Get(literalPath(p.path), [title = p.title](const httplib::Request&, httplib::Response& res) {
            res.set_content(page(title), "text/html; charset=utf-8");
        });
    }
}

StandInServer::~StandInServer() {
    stop();
}

int StandInServer::bind(int port, std::string& error) {
    const int bound = port == 0 ? impl_->http.bind_to_any_port(kHost)
                                : (impl_->http.bind_to_port(kHost, port) ? port : -1);
    if (bound < 0) {
        error = std::string("cannot listen on ") + kHost + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return -1;
    }
    return bound;
}

bool StandInServer::run() {
    Impl& impl = *impl_;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        if (impl.stopRequested) return true;
        impl.serving = true;
    }
    // httplib ignores a stop that comes before its loop has started, so it is repeated until the
    // loop has ended.
    std::thread stopper([&impl] {
        std::unique_lock<std::mutex> lock(impl.mutex);
        impl.changed.wait(lock, [&impl] { return impl.stopRequested || !impl.serving; });
        while (impl.serving) {
            impl.http.stop();
            impl.changed.wait_for(lock, std::chrono::milliseconds(20), [&impl] { return !impl.serving; });
        }
    });
    const bool ok = impl.http.listen_after_bind();
    bool stopped = false;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        impl.serving = false;
        stopped = impl.stopRequested;
    }
    impl.changed.notify_all();
    stopper.join();
    return ok || stopped;
}

void StandInServer::stop() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopRequested = true;
    }
    impl_->changed.notify_all();
}

}  // namespace porumea::server
