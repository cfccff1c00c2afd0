#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace plat {

// The outcome of a request; also what FakeHttp is scripted with.
struct HttpResult {
    bool exchanged = false;  // a response arrived and was read whole, whatever its status
    int status = 0;          // status of the response, 0 when none arrived
    std::string body;
    std::string error;  // empty exactly when the request is ok
    bool timedOut = false;

    static HttpResult response(int status, std::string body = {});
    static HttpResult failure(std::string error, int status = 0);
    static HttpResult timeout(int seconds);
};

// One GET in flight. The frame loop polls done(); once it is true the result never changes.
class HttpRequest {
public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}
    virtual ~HttpRequest() = default;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return url_; }
    // Finished, successfully or not. One atomic load; safe from any thread.
    bool done() const;
    // Finished with a whole response whose status is 200..299.
    bool ok() const;
    // The accessors below read the result once done() and give 0 / empty before.
    int status() const;
    const std::string& body() const;
    const std::string& error() const;  // e.g. "HTTP status 404", "timed out after 30 s"
    bool timedOut() const;
    // Ends the request at once with the error "cancelled"; nothing when it has finished.
    void cancel();
    // Blocks until the request has finished or `limit` has passed; true when it has finished.
    // Polls nothing: a request that finishes only when polled finishes in done().
    bool waitFor(std::chrono::microseconds limit) const;

protected:
    // Publishes the result; the first caller wins, later ones get false.
    bool finish(HttpResult result);
    // Whether the result is published, without the poll hook.
    bool finished() const { return state_.load(std::memory_order_acquire) == kDone; }
    // Called by every done() before it looks; a test double may finish here.
    virtual void onPoll() const {}
    virtual void onCancelled() {}

private:
    enum State : int { kRunning, kPublishing, kDone };
    const HttpResult* result() const;

    std::string url_;
    std::atomic<int> state_{kRunning};
    HttpResult result_;
    mutable std::mutex waitMutex_;
    mutable std::condition_variable finishedSignal_;
};

// HTTP GET only: the game reads documents and sends reports in query strings.
class Http {
public:
    virtual ~Http() = default;
    virtual std::shared_ptr<HttpRequest> get(std::string url) = 0;
};

}  // namespace plat
