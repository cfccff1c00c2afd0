/*
 * Drives CurlHttp against real sockets on the loopback interface and checks what a finished
 * request reports: success, status, body, error text and whether it timed out. LoopbackServer
 * answers fixed paths from its own thread, while RawSocket supplies a port that refuses
 * connections or accepts them and stays silent. A test typically calls get(), polls the returned
 * request with waitDone() or sleeps in waitFor(), and then reads the result. CurlHttpTest starts a
 * plain HTTP server for each test; the TLS cases build their own HTTPS server around a generated
 * certificate.
 */
#include "platform/io/curl_http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "temp_dir.h"
#include "test_certificate.h"

namespace plat {
namespace {

using namespace std::chrono_literals;

// Polls like the frame loop would; false when the request is still running at the limit.
bool waitDone(const HttpRequest& r, std::chrono::milliseconds limit = 10s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!r.done()) {
        // The limit is looked at only after done() has said no, so a request that finishes during
        // the last sleep still counts as done.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A socket bound to a free loopback port; listening or not.
class RawSocket {
public:
    // Leaves sin_port at 0, which asks the kernel for a free port. On a failure port_ stays 0, the
    // value a test can check for, and the destructor still closes a descriptor that was opened.
    explicit RawSocket(bool listening) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The order matters: getsockname() can report the chosen port only after bind(). Without
        // listen() the port stays reserved but connections to it are refused; with it the kernel
        // completes connections although nobody ever accepts or answers them.
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || (listening && listen(fd_, 16) != 0))
            return;
        port_ = ntohs(a.sin_port);
    }
    ~RawSocket() {
        if (fd_ >= 0) close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

constexpr size_t kBigBody = 4096;

// An HTTP (or HTTPS) server on 127.0.0.1 for the length of a test.
class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
        auto& s = *server_;
        // One request per connection: kept-alive idle connections would hold the server's few
        // worker threads and make concurrent requests queue.
        s.set_keep_alive_max_count(1);
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kBigBody, 'b'), "text/plain");
        });
        s.Get("/big-unannounced", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string part(512, 'c');
                // Eight parts of 512 bytes make exactly kBigBody. A chunked response announces no
                // length, so the client can notice an oversized body only by counting what
                // arrives.
                for (size_t sent = 0; sent < kBigBody; sent += part.size()) sink.write(part.data(), part.size());
                sink.done();
                return true;
            });
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Long enough for a test to cancel or overlap the request while it is still
            // unanswered.
            std::this_thread::sleep_for(100ms);
            res.set_content("slow", "text/plain");
        });
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        s.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Binding happens here rather than in the thread, so the port is known before the
        // constructor returns. If it fails no thread is started, and running() is false.
        port_ = s.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return;
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Gives the listening thread about two seconds to come up. A server that misses this is
        // reported by running() instead of blocking the test.
        for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    // stop() makes listen_after_bind() return, which lets join() finish. The thread uses server_
    // through this, so it has to end before the members are destroyed.
    ~LoopbackServer() {
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }

    bool running() const { return port_ > 0 && server_->is_running(); }
    int port() const { return port_; }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

class CurlHttpTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test meets a server without a
    // port.
    void SetUp() override { ASSERT_TRUE(server_.running()); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.port()) + path;
    }

    LoopbackServer server_{std::make_unique<httplib::Server>()};
};

// One row of the response table. body is compared only for a successful request and error only for
// a failed one, where it has to occur somewhere in the message.
struct Outcome {
    const char* name;
    const char* path;
    size_t maxBody;
    bool ok;
    int status;
    std::string body;
    const char* error;  // part of the error text; "" when ok
};
// GoogleTest finds this by argument lookup and prints the row's name in place of its raw bytes.
void PrintTo(const Outcome& c, std::ostream* os) { *os << c.name; }

class CurlHttpOutcome : public CurlHttpTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(CurlHttpOutcome, ReportsStatusBodyAndError) {
    const Outcome& o = GetParam();
    CurlHttp::Options options;
    options.maxBodyBytes = o.maxBody;
    CurlHttp http(options);
    auto r = http.get(url(o.path));
    ASSERT_TRUE(waitDone(*r));
    EXPECT_EQ(r->ok(), o.ok);
    EXPECT_EQ(r->status(), o.status);
    if (o.ok) {
        EXPECT_EQ(r->body(), o.body);
        EXPECT_EQ(r->error(), "");
    } else {
        // The full message is streamed too, so a mismatch shows what the client really said.
        EXPECT_NE(r->error().find(o.error), std::string::npos) << r->error();
    }
    EXPECT_FALSE(r->timedOut());
}

const size_t kDefaultCap = CurlHttp::kDefaultMaxBodyBytes;
// The cap is inclusive: 4096 bytes pass with a cap of 4096 and fail with 4095, whether or not the
// length was announced. A failure after the headers keeps the status received, hence 200 for the
// oversized bodies and 302 for the redirect that is not followed.
const Outcome outcomes[] = {
    {"Success", "/ok", kDefaultCap, true, 200, "hello", ""},
    {"NotFound", "/missing", kDefaultCap, false, 404, "", "HTTP status 404"},
    {"RedirectFollowed", "/redirect", kDefaultCap, true, 200, "hello", ""},
    {"RedirectToFileRefused", "/redirect-file", kDefaultCap, false, 302, "", "file"},
    {"BodyAtTheCap", "/big", kBigBody, true, 200, std::string(kBigBody, 'b'), ""},
    {"AnnouncedBodyOverTheCap", "/big", kBigBody - 1, false, 200, "", "larger than 4095 bytes"},
    {"UnannouncedBodyOverTheCap", "/big-unannounced", kBigBody - 1, false, 200, "", "larger than 4095 bytes"},
};

// The row name becomes the end of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Responses, CurlHttpOutcome, ::testing::ValuesIn(outcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlHttpTest, SchemesOtherThanHttpAreRefused) {
    CurlHttp http;
    for (const char* address : {"file:///etc/hostname", "ftp://127.0.0.1/x", "not a url"}) {
        auto r = http.get(address);
        ASSERT_TRUE(waitDone(*r)) << address;
        EXPECT_FALSE(r->ok()) << address;
        // No HTTP response was ever received, so there is no status to report; the reason is in
        // error() alone.
        EXPECT_EQ(r->status(), 0) << address;
        EXPECT_FALSE(r->error().empty()) << address;
    }
}

TEST_F(CurlHttpTest, ConnectionRefusedFinishesWithAnError) {
    // Keeping the socket bound for the whole test stops another process from taking the port and
    // answering on it.
    RawSocket closed(false);
    ASSERT_GT(closed.port(), 0);
    CurlHttp http;
    auto r = http.get("http://127.0.0.1:" + std::to_string(closed.port()) + "/ok");
    ASSERT_TRUE(waitDone(*r));
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->status(), 0);
    EXPECT_FALSE(r->timedOut());
    EXPECT_FALSE(r->error().empty());
}

TEST_F(CurlHttpTest, ASilentServerTimesOut) {
    RawSocket silent(true);
    ASSERT_GT(silent.port(), 0);
    // The argument is the timeout in seconds, as the expected error text shows.
    CurlHttp http(1);
    auto start = std::chrono::steady_clock::now();
    auto r = http.get("http://127.0.0.1:" + std::to_string(silent.port()) + "/ok");
    EXPECT_FALSE(r->done());  // get() does not wait for the exchange
    ASSERT_TRUE(waitDone(*r, 10s));
    // The lower bound tells a real timeout from an early failure; 100 ms are left for timer
    // granularity.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
    EXPECT_TRUE(r->timedOut());
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->error(), "timed out after 1 s");
}

TEST_F(CurlHttpTest, CancelFinishesAtOnceAndTheClientGoesOn) {
    RawSocket silent(true);
    CurlHttp http;
    auto hanging = http.get("http://127.0.0.1:" + std::to_string(silent.port()) + "/ok");
    // Gives the client time to start the exchange, so that cancel() meets a request under way.
    std::this_thread::sleep_for(50ms);
    hanging->cancel();
    EXPECT_TRUE(hanging->done());
    EXPECT_FALSE(hanging->ok());
    EXPECT_EQ(hanging->error(), "cancelled");
    // A second cancel() must leave the finished result as it was.
    hanging->cancel();
    EXPECT_EQ(hanging->error(), "cancelled");

    // Cancelling ends one request only; the same client has to serve the next one normally.
    auto next = http.get(url("/ok"));
    ASSERT_TRUE(waitDone(*next));
    EXPECT_EQ(next->body(), "hello");
}

TEST_F(CurlHttpTest, DestroyingTheClientCancelsWhatRuns) {
    RawSocket silent(true);
    std::vector<std::shared_ptr<HttpRequest>> requests;
    auto start = std::chrono::steady_clock::now();
    {
        CurlHttp http;
        // The requests are shared, so these handles outlive the client and can be inspected after
        // its destructor has run.
        for (int i = 0; i < 3; ++i) requests.push_back(http.get("http://127.0.0.1:" + std::to_string(silent.port())));
        requests.push_back(http.get(url("/slow")));
        // Well short of the 100 ms that /slow takes, so that request too is still running when the
        // client goes.
        std::this_thread::sleep_for(20ms);
        // Dropped while running: the client must not touch it afterwards.
        http.get(url("/slow"));
    }
    // The time includes the client's destructor, which must not sit out the silent connections.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    for (const auto& r : requests) {
        EXPECT_TRUE(r->done());
        EXPECT_FALSE(r->ok());
        EXPECT_EQ(r->error(), "cancelled");
    }
    requests.front()->cancel();  // the client is gone; nothing to wake
}

// A caller that cannot go on without the answer sleeps until it arrives, woken by the client.
TEST_F(CurlHttpTest, AWaiterIsWokenWhenTheAnswerArrives) {
    RawSocket silent(true);
    CurlHttp http;
    auto hanging = http.get("http://127.0.0.1:" + std::to_string(silent.port()) + "/ok");
    // Returns false when the limit passes first, and the request goes on running.
    EXPECT_FALSE(hanging->waitFor(20ms));
    hanging->cancel();
    // A zero limit does not sleep; it succeeds because cancel() has already finished the request.
    EXPECT_TRUE(hanging->waitFor(0ms));

    auto r = http.get(url("/ok"));
    ASSERT_TRUE(r->waitFor(10s));
    EXPECT_TRUE(r->done());
    EXPECT_EQ(r->body(), "hello");
}

TEST_F(CurlHttpTest, ManyRequestsRunTogether) {
    CurlHttp http;
    std::vector<std::shared_ptr<HttpRequest>> requests;
    // Odd indexes ask for /slow and even ones for /ok, so quick and slow answers overlap and the
    // differing bodies would reveal a mix-up between requests.
    for (int i = 0; i < 16; ++i) requests.push_back(http.get(url(i % 2 ? "/slow" : "/ok")));
    for (size_t i = 0; i < requests.size(); ++i) {
        ASSERT_TRUE(waitDone(*requests[i])) << i;
        EXPECT_TRUE(requests[i]->ok()) << i;
        EXPECT_EQ(requests[i]->body(), i % 2 ? "slow" : "hello") << i;
    }
}

// Certificates are checked: an unknown issuer and a name that does not match both fail.
struct TlsCase {
    const char* name;
    const char* subjectAltName;
    bool trustIt;
    bool ok;
    const char* error;
};
void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

class CurlHttpTls : public ::testing::TestWithParam<TlsCase> {};

TEST_P(CurlHttpTls, ChecksPeerAndHost) {
    const TlsCase& c = GetParam();
    TestCertificate certificate(c.subjectAltName);
    ASSERT_TRUE(certificate.valid());
    LoopbackServer server(std::make_unique<httplib::SSLServer>(certificate.cert(), certificate.key()));
    ASSERT_TRUE(server.running());
    TempDir dir;
    CurlHttp::Options options;
    if (c.trustIt) {
        // The server's own certificate is written out as the trusted file. Without it the client
        // keeps its default trust, which does not include a certificate made for this test.
        options.caFile = dir.file("trusted.pem");
        ASSERT_TRUE(certificate.writePem(options.caFile));
    }
    CurlHttp http(options);
    auto r = http.get("https://127.0.0.1:" + std::to_string(server.port()) + "/ok");
    ASSERT_TRUE(waitDone(*r));
    EXPECT_EQ(r->ok(), c.ok) << r->error();
    if (c.ok)
        EXPECT_EQ(r->body(), "hello");
    else
        EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
}

const TlsCase tlsCases[] = {
    {"Trusted", "IP:127.0.0.1", true, true, ""},
    {"UnknownIssuer", "IP:127.0.0.1", false, false, "certificate"},
    {"OtherHost", "DNS:elsewhere.example", true, false, "127.0.0.1"},
};

INSTANTIATE_TEST_SUITE_P(Certificates, CurlHttpTls, ::testing::ValuesIn(tlsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plat
