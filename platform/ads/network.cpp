#include "platform/ads/network.h"

#include <algorithm>
#include <charconv>

#include "platform/codec/config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace plat::ads {
namespace {
// Length of one frame on the engine-less clock, so 48 advanced frames read as 2 seconds.
constexpr double kFrameSeconds = 1.0 / 24;
constexpr int kOverlaySortingOrder = 1 << 20;
constexpr double kDefaultVideoSeconds = 3.0;
}  // namespace

void logCallbackFailure(std::string_view what) {
    Log::error("ads: a callback failed and was skipped: " + std::string(what));
}

void logCall(std::string_view sdk, std::string_view text) {
    Log::info(std::string(sdk) + ": " + std::string(text));
}

// For "nend[banner320x50](top)" open is 4 and mid is 17, which gives "nend", "banner320x50" and
// the three characters from 19 on, "top". Any part may be empty. On false the output strings are
// left untouched.
bool splitAdObjectName(std::string_view name, std::string& provider, std::string& type, std::string& slot) {
    auto open = name.find('[');
    auto mid = name.find("](", open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || mid == std::string_view::npos || name.size() < mid + 3 ||
        name.back() != ')')
        return false;
    provider = std::string(name.substr(0, open));
    type = std::string(name.substr(open + 1, mid - open - 1));
    slot = std::string(name.substr(mid + 2, name.size() - mid - 3));
    return true;
}

Network::Network() = default;

// The catchers' buttons hold a raw pointer to this network, so they must not outlive it.
Network::~Network() {
    for (auto& s : shown_) removeCatcher(s);
}

Network& Network::current() {
    Engine* e = Engine::current();
    // Without an engine every caller shares this one instance; its engine_ stays null, which is
    // what switches frame and time to the hand-driven clock.
    if (!e) {
        static Network loose;
        return loose;
    }
    if (Network* n = e->service<Network>()) return *n;
    auto made = std::make_shared<Network>();
    made->engine_ = e;
    // Held weakly: a test may replace the service, and the hook then does nothing.
    e->onFrameEnd.push_back([w = std::weak_ptr<Network>(made)] {
        if (auto n = w.lock()) n->tick();
    });
    e->setService<Network>(made);
    return *made;
}

long long Network::frame() const { return engine_ ? engine_->frameCount() : ownFrame_; }
double Network::time() const { return engine_ ? engine_->time() : ownFrame_ * kFrameSeconds; }

void Network::advance(int frames) {
    for (int i = 0; i < frames; ++i) {
        ++ownFrame_;
        tick();
    }
}

// Zero or negative counts are raised to one: asked at frame 10, afterFrames(0) is due at frame 11.
// The dueTime of -1 marks an action that waits for frames only.
int Network::afterFrames(int frames, std::function<void()> f) {
    actions_.push_back({++lastAction_, frame() + std::max(frames, 1), -1.0, std::move(f)});
    return lastAction_;
}

int Network::afterSeconds(double seconds, std::function<void()> f) {
    // The action needs both a later frame and the time. The tiny deduction keeps rounding in the
    // clock from costing an extra frame when the sum falls just short of the due time.
    actions_.push_back({++lastAction_, frame() + 1, time() + seconds - 1e-9, std::move(f)});
    return lastAction_;
}

void Network::cancel(int action) {
    std::erase_if(actions_, [&](const Action& a) { return a.id == action; });
}

void Network::tick() {
    const long long now = frame();
    const double t = time();
    // Actions made while these run wait for a later frame.
    std::vector<int> due;
    for (const auto& a : actions_)
        if (a.dueFrame <= now && (a.dueTime < 0 || a.dueTime <= t)) due.push_back(a.id);
    for (int id : due) {
        auto it = std::find_if(actions_.begin(), actions_.end(), [&](const Action& a) { return a.id == id; });
        if (it == actions_.end()) continue;  // cancelled by an earlier action
        // The function is moved out and its entry erased before the call, because the callback may
        // queue or cancel actions and so shift the vector under the iterator.
        auto f = std::move(it->f);
        actions_.erase(it);
        try {
            f();
        } catch (const std::exception& e) {
            logCallbackFailure(e.what());
        } catch (...) {
            logCallbackFailure("unknown error");
        }
    }
}

// Replaces the count instead of adding to it: two calls with times 1 still cause one failure.
void Network::failNext(Provider p, AdKind k, Stage s, int times) { failures_[{p, k, s}] = times; }

bool Network::takeFailure(Provider p, AdKind k, Stage s) {
    auto it = failures_.find({p, k, s});
    if (it == failures_.end() || it->second == 0) return false;
    // Only positive counts are used up; kAlways is negative and therefore never runs out.
    if (it->second > 0) --it->second;
    return true;
}

double Network::videoSeconds() const {
    // Zero is a valid length, so a negative value is what stands for "not set".
    if (videoSeconds_ >= 0) return videoSeconds_;
    const Config* c = engine_ ? engine_->service<Config>() : nullptr;
    auto text = c ? c->get("ad_video_seconds") : std::nullopt;
    if (!text) return kDefaultVideoSeconds;
    double v = 0;
    auto r = std::from_chars(text->data(), text->data() + text->size(), v);
    // The number must take up the whole text: "3" is accepted, "3s" stops early and falls back to
    // the default.
    if (text->empty() || r.ec != std::errc() || r.ptr != text->data() + text->size() || v < 0) {
        Log::error("ads: ad_video_seconds is not a number of seconds: \"" + *text + "\"; playing " +
                   std::to_string(kDefaultVideoSeconds));
        return kDefaultVideoSeconds;
    }
    return v;
}

void Network::setVideoSeconds(double s) {
    if (s < 0) {
        Log::error("ads: ad_video_seconds must not be negative: " + std::to_string(s));
        return;
    }
    videoSeconds_ = s;
}

std::vector<Overlay> Network::overlays() const {
    std::vector<Overlay> out;
    for (const auto& s : shown_)
        if (!s.overlay.fullScreen) out.push_back(s.overlay);
    for (const auto& s : shown_)
        if (s.overlay.fullScreen) out.push_back(s.overlay);
    return out;
}

bool Network::hasFullScreen() const {
    return std::any_of(shown_.begin(), shown_.end(), [](const Shown& s) { return s.overlay.fullScreen; });
}

int Network::addOverlay(Overlay o, std::function<void()> onTap) {
    o.id = ++lastOverlay_;
    Shown s{std::move(o), {}, std::move(onTap)};
    if (s.overlay.fullScreen && engine_) {
        Node* n = engine_->scenes().persistentScene().addRoot(std::make_unique<Node>("ads.overlay " + s.overlay.label));
        n->addComponent<Canvas>()->sortingOrder = kOverlaySortingOrder;
        // Invisible: frontends draw the overlay list; the catcher only takes the taps.
        n->addComponent<Image>()->color = Color{0, 0, 0, 0};
        const int id = s.overlay.id;
        // The button captures the id, not a reference, since shown_ may move its elements. The
        // handler is copied because it may remove this very overlay, which would destroy the
        // stored function during its own call.
        n->addComponent<Button>()->addListener([this, id] {
            for (auto& x : shown_)
                if (x.overlay.id == id && x.onTap) {
                    auto f = x.onTap;
                    f();
                    return;
                }
        });
        s.catcher = n;
    }
    shown_.push_back(std::move(s));
    return lastOverlay_;
}

void Network::removeCatcher(Shown& s) {
    if (Node* n = s.catcher.get()) {
        // Deactivated before the engine is asked to destroy it. The weak pointer may already be
        // empty if the node went away by itself.
        n->setActive(false);
        if (engine_) engine_->destroy(n);
    }
    s.catcher.reset();
}

void Network::removeOverlay(int id) {
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.overlay.id == id; });
    if (it == shown_.end()) return;
    removeCatcher(*it);
    shown_.erase(it);
}

bool Network::tapFullScreen() {
    // Searched from the back, so the full-screen ad added last gets the tap. An ad without a
    // handler still counts as tapped.
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->overlay.fullScreen) {
            auto f = it->onTap;
            if (f) f();
            return true;
        }
    return false;
}

bool Network::isCatcher(const Node& n) const {
    return std::any_of(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.catcher.sameAs(&n); });
}

// The id counters keep running, so an action or overlay id kept from before the reset cannot match
// a newer entry.
void Network::reset() {
    for (auto& s : shown_) removeCatcher(s);
    shown_.clear();
    actions_.clear();
    failures_.clear();
    states_.clear();
    videoSeconds_ = -1;
    interstitialSeconds_ = 2.0;
}

}  // namespace plat::ads
