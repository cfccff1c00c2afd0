/*
 * Wraps the requests of another HTTP client so that looking at one can block until its answer is
 * in. SettledHttp::get sends through the inner client at once and returns a Request; polling that
 * either passes on the finished result, waits for it, or leaves it pending, as the mode decides.
 */
#include "app/settled_http.h"

#include <chrono>

#include "platform/core/engine.h"

namespace porumea {
namespace {

using Clock = std::chrono::steady_clock;

// Without a current engine this is 0 both at sending and at polling, so a WhenAhead request does
// not wait.
double frameTime() {
    plat::Engine* e = plat::Engine::current();
    return e ? e->time() : 0.0;
}

}  // namespace

class SettledHttp::Request : public plat::HttpRequest {
public:
    Request(std::string url, std::shared_ptr<plat::HttpRequest> inner, Mode mode)
        : HttpRequest(std::move(url)), inner_(std::move(inner)), mode_(mode), sentAt_(Clock::now()),
          sentAtFrameTime_(frameTime()) {}

protected:
    void onPoll() const override {
        if (finished()) return;
        if (!inner_->done()) {
            if (!mustWait()) return;
            // The inner client ends every request within its own time-out; a request that
            // finishes only when polled is polled again each millisecond.
            while (!inner_->done()) inner_->waitFor(std::chrono::milliseconds(1));
        }
        // The inner result is rebuilt as this request's own, with the time-out flag copied
        // separately because neither factory call is given it.
        plat::HttpResult r = inner_->ok() ? plat::HttpResult::response(inner_->status(), inner_->body())
                                          : plat::HttpResult::failure(inner_->error(), inner_->status());
        r.timedOut = inner_->timedOut();
        const_cast<Request*>(this)->finish(std::move(r));  // requests are never const objects
    }
    void onCancelled() override { inner_->cancel(); }

private:
    bool mustWait() const {
        if (mode_ == Mode::Always) return true;
        const double wall = std::chrono::duration<double>(Clock::now() - sentAt_).count();
        // With a slack of 0.25 s, 2 s of frames run in 0.1 s of wall time wait (2 > 0.35), while
        // 0.3 s of frames in the same time do not.
        return frameTime() - sentAtFrameTime_ > wall + kSlackSeconds;
    }

    std::shared_ptr<plat::HttpRequest> inner_;
    Mode mode_;
    Clock::time_point sentAt_;
    double sentAtFrameTime_;
};

std::shared_ptr<plat::HttpRequest> SettledHttp::get(std::string url) {
    // The inner call must come first, since the next line moves url away.
    auto inner = inner_->get(url);
    return std::make_shared<Request>(std::move(url), std::move(inner), mode_);
}

}  // namespace porumea
