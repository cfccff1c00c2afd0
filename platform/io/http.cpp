/*
 * Builds request outcomes and publishes each one once across threads. finish() claims the request,
 * writes the result and then marks it done; the accessors read it through result(), which gives
 * null until then.
 */
#include "platform/io/http.h"

namespace plat {

HttpResult HttpResult::response(int status, std::string body) {
    HttpResult r;
    r.exchanged = true;
    r.status = status;
    r.body = std::move(body);
    // The body and exchanged stay set, so an error page can still be read.
    if (status < 200 || status > 299) r.error = "HTTP status " + std::to_string(status);
    return r;
}

HttpResult HttpResult::failure(std::string error, int status) {
    HttpResult r;
    r.status = status;
    // An empty error would read as success.
    r.error = error.empty() ? "request failed" : std::move(error);
    return r;
}

HttpResult HttpResult::timeout(int seconds) {
    HttpResult r = failure("timed out after " + std::to_string(seconds) + " s");
    r.timedOut = true;
    return r;
}

bool HttpRequest::done() const {
    onPoll();
    return finished();
}

const HttpResult* HttpRequest::result() const {
    return finished() ? &result_ : nullptr;
}

bool HttpRequest::ok() const {
    const HttpResult* r = result();
    return r && r->exchanged && r->status >= 200 && r->status <= 299;
}

int HttpRequest::status() const {
    const HttpResult* r = result();
    return r ? r->status : 0;
}

const std::string& HttpRequest::body() const {
    static const std::string empty;
    const HttpResult* r = result();
    return r ? r->body : empty;
}

const std::string& HttpRequest::error() const {
    static const std::string empty;
    const HttpResult* r = result();
    return r ? r->error : empty;
}

bool HttpRequest::timedOut() const {
    const HttpResult* r = result();
    return r && r->timedOut;
}

void HttpRequest::cancel() {
    // The hook runs only when the cancellation won against another finish().
    if (finish(HttpResult::failure("cancelled"))) onCancelled();
}

bool HttpRequest::finish(HttpResult result) {
    int expected = kRunning;
    // Only one caller moves the state on from kRunning. Readers still see an unfinished request
    // while result_ is being written.
    if (!state_.compare_exchange_strong(expected, kPublishing, std::memory_order_acq_rel)) return false;
    result_ = std::move(result);
    {
        std::lock_guard lock(waitMutex_);
        // Stored under the mutex so that a waiter cannot check, miss the change and then sleep
        // through the notification. The release order makes result_ visible to whoever reads
        // kDone.
        state_.store(kDone, std::memory_order_release);
    }
    finishedSignal_.notify_all();
    return true;
}

bool HttpRequest::waitFor(std::chrono::microseconds limit) const {
    std::unique_lock lock(waitMutex_);
    return finishedSignal_.wait_for(lock, limit, [this] { return finished(); });
}

}  // namespace plat
