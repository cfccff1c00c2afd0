#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/http.h"

namespace plat {

// Test double: answers from a script, finishes requests after a set number of polls or when
// released, and records every URL asked for. Main thread only.
class FakeHttp : public Http {
public:
    using Handler = std::function<HttpResult(const std::string& url)>;

    std::shared_ptr<HttpRequest> get(std::string url) override;

    // The answer for exactly this URL; it wins over the handler.
    void respond(std::string url, HttpResult result);
    // The answer for URLs without a scripted one; without either a request fails with
    // "no response scripted for URL".
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // done() reads false this many times, then the request finishes (default 1: a step
    // sequence waiting on it resumes one frame later). 0 finishes at once.
    void setPollsBeforeDone(int polls) { polls_ = polls < 0 ? 0 : polls; }
    // While on, new requests stay unfinished until released.
    void hold(bool on) { hold_ = on; }
    // Finishes every unfinished request now, or those for one URL; returns how many.
    int releaseAll();
    int release(const std::string& url);
    size_t pendingCount() const;

    const std::vector<std::string>& requestedUrls() const { return requested_; }
    size_t countRequests(const std::string& url) const;

private:
    class Request;
    HttpResult answerFor(const std::string& url) const;

    std::map<std::string, HttpResult> scripted_;
    Handler handler_;
    int polls_ = 1;
    bool hold_ = false;
    std::vector<std::string> requested_;
    std::vector<std::weak_ptr<Request>> live_;
};

}  // namespace plat
