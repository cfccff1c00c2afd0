/*
 * Plays the part of an HTTP client without a network. get() records the URL, settles the answer at
 * once and returns a request that finishes by a countdown of polls or by a release call. live_
 * refers weakly to unfinished requests, so the release calls reach them without keeping them
 * alive.
 */
#include "platform/io/fake_http.h"

#include <algorithm>

namespace plat {

class FakeHttp::Request : public HttpRequest {
public:
    Request(std::string url, HttpResult answer, int polls)
        : HttpRequest(std::move(url)), answer_(std::move(answer)), pollsLeft_(polls) {
        // With no polls to wait for, the request is finished before get() returns it.
        if (pollsLeft_ == 0) release();
    }
    bool release() { return finish(std::move(answer_)); }
    using HttpRequest::finished;

protected:
    void onPoll() const override {
        if (pollsLeft_ < 0) return;  // held
        if (pollsLeft_ == 0) {
            const_cast<Request*>(this)->release();  // requests are never const objects
            return;
        }
        // With a count of 1, the first done() lowers it to 0 and reads false; the second releases
        // the answer and reads true.
        --pollsLeft_;
    }

private:
    HttpResult answer_;
    mutable int pollsLeft_;
};

std::shared_ptr<HttpRequest> FakeHttp::get(std::string url) {
    requested_.push_back(url);
    HttpResult answer = answerFor(url);
    auto request = std::make_shared<Request>(std::move(url), std::move(answer), hold_ ? -1 : polls_);
    // Drops entries whose request is gone or finished, so the list does not grow with every get().
    std::erase_if(live_, [](const auto& w) {
        auto r = w.lock();
        return !r || r->finished();
    });
    if (!request->finished()) live_.push_back(request);
    return request;
}

void FakeHttp::respond(std::string url, HttpResult result) {
    scripted_.insert_or_assign(std::move(url), std::move(result));
}

HttpResult FakeHttp::answerFor(const std::string& url) const {
    if (auto it = scripted_.find(url); it != scripted_.end()) return it->second;
    if (handler_) return handler_(url);
    return HttpResult::failure("no response scripted for " + url);
}

int FakeHttp::releaseAll() {
    int released = 0;
    // A request that was cancelled keeps that result and is not counted.
    for (auto& w : live_)
        if (auto r = w.lock(); r && r->release()) ++released;
    live_.clear();
    return released;
}

int FakeHttp::release(const std::string& url) {
    int released = 0;
    for (auto& w : live_)
        if (auto r = w.lock(); r && r->url() == url && r->release()) ++released;
    return released;
}

size_t FakeHttp::pendingCount() const {
    return static_cast<size_t>(std::count_if(live_.begin(), live_.end(), [](const auto& w) {
        auto r = w.lock();
        return r && !r->finished();
    }));
}

size_t FakeHttp::countRequests(const std::string& url) const {
    return static_cast<size_t>(std::count(requested_.begin(), requested_.end(), url));
}

}  // namespace plat
