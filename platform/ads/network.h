#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <vector>

#include "platform/core/object.h"

namespace plat {
class Engine;
class Node;
}

namespace plat::ads {

// A handler list of an SDK object. A handler may name an owner; once the owner has died the
// handler is dropped, so an SDK never calls into freed memory. A handler that throws is
// logged and the others still run: nothing thrown comes back into the SDK.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int subscribe(Object* owner, Handler h) {
        entries_.push_back({++lastId_, Weak<Object>(owner), owner != nullptr, std::move(h)});
        return lastId_;
    }
    int subscribe(Handler h) { return subscribe(nullptr, std::move(h)); }
    void unsubscribe(int id) { std::erase_if(entries_, [&](const Entry& e) { return e.id == id; }); }
    void clear() { entries_.clear(); }
    size_t count() const {
        size_t n = 0;
        for (const auto& e : entries_)
            if (!e.owned || e.owner) ++n;
        return n;
    }
    bool empty() const { return count() == 0; }

    void raise(Args... args) {
        std::erase_if(entries_, [](const Entry& e) { return e.owned && !e.owner; });
        auto snapshot = entries_;  // handlers may subscribe or unsubscribe while this runs
        for (auto& e : snapshot) {
            if (e.owned && !e.owner) continue;
            guarded([&] { e.handler(args...); });
        }
    }

private:
    struct Entry {
        int id;
        Weak<Object> owner;
        bool owned;
        Handler handler;
    };
    static void guarded(const std::function<void()>& f);
    std::vector<Entry> entries_;
    int lastId_ = 0;
};

void logCallbackFailure(std::string_view what);

template <class... Args>
void Event<Args...>::guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logCallbackFailure(e.what());
    } catch (...) {
        logCallbackFailure("unknown error");
    }
}

enum class Provider { Nend, Iron };
enum class AdKind { Banner, Interstitial, Video };
enum class Stage { Load, Show };

// Something an ad draws over the game, in screen points of the 640 x 1136 reference canvas
// (origin top left, y down). Banners let taps through; full-screen ads take every tap.
struct Overlay {
    int id = 0;
    std::string provider;  // "nend", "iron"
    std::string type;      // "banner320x50", "interstitial", "movie", ...
    std::string slot;      // the slot the ad serves, or the spot it was asked for
    std::string label;     // what a frontend writes on it
    float x = 0, y = 0, w = 0, h = 0;
    bool fullScreen = false;

    // An ad that covers the whole screen, labelled "provider type slot" or as given.
    static Overlay covering(std::string provider, std::string type, std::string slot, std::string label) {
        Overlay o;
        o.provider = std::move(provider);
        o.type = std::move(type);
        o.slot = std::move(slot);
        o.label = std::move(label);
        o.w = 640;
        o.h = 1136;
        o.fullScreen = true;
        return o;
    }
};

// The stand-in for the ad networks behind both SDKs: it answers loads a frame later, keeps
// the overlays that frontends draw, and lets tests make any load or show fail. There is one
// per engine (an engine service, ticked at the end of every frame); without an engine one
// process-wide network is ticked by hand.
class Network {
public:
    static constexpr int kAlways = -1;

    Network();
    ~Network();
    static Network& current();

    // Time, from the engine's frames.
    long long frame() const;
    double time() const;
    // Runs every due action; the engine calls it at the end of each frame.
    void tick();
    // Without an engine: advances the network's own clock by whole frames.
    void advance(int frames = 1);

    int afterFrames(int frames, std::function<void()> f);
    int afterSeconds(double seconds, std::function<void()> f);
    void cancel(int action);

    // Failures, counted per provider, kind and stage; kAlways makes them sticky.
    void failNext(Provider p, AdKind k, Stage s, int times = 1);
    void failAlways(Provider p, AdKind k, Stage s) { failNext(p, k, s, kAlways); }
    void clearFailures() { failures_.clear(); }
    // Used by the SDKs: true (and one failure used up) when this call is to fail.
    bool takeFailure(Provider p, AdKind k, Stage s);

    // How long a rewarded video plays: setVideoSeconds, else the setting "ad_video_seconds" of
    // the engine's configuration, else 3. How long an interstitial covers the screen when
    // nobody taps it: 2.
    double videoSeconds() const;
    void setVideoSeconds(double s);
    double interstitialSeconds() const { return interstitialSeconds_; }
    void setInterstitialSeconds(double s) { interstitialSeconds_ = s; }

    // Overlays in drawing order (banners first, full-screen ads on top).
    std::vector<Overlay> overlays() const;
    bool hasFullScreen() const;
    // A full-screen overlay also puts a tap catcher over the whole screen; a tap on it runs
    // onTap (a tap closes the ad).
    int addOverlay(Overlay o, std::function<void()> onTap = nullptr);
    void removeOverlay(int id);
    // A tap a frontend or a test gives the topmost full-screen ad; false when none is shown.
    bool tapFullScreen();
    // n is the tap catcher of a full-screen ad shown now.
    bool isCatcher(const Node& n) const;

    // State of one SDK, made on first use and dropped with the network.
    template <class T>
    T& state() {
        auto& p = states_[std::type_index(typeid(T))];
        if (!p) p = std::make_shared<T>();
        return *static_cast<T*>(p.get());
    }

    // Forgets every pending action, failure, overlay and SDK state.
    void reset();

private:
    struct Action {
        int id;
        long long dueFrame;
        double dueTime;  // negative: frames only
        std::function<void()> f;
    };
    struct Shown {
        Overlay overlay;
        Weak<Node> catcher;
        std::function<void()> onTap;
    };
    void removeCatcher(Shown& s);

    Engine* engine_ = nullptr;
    long long ownFrame_ = 0;
    std::vector<Action> actions_;
    int lastAction_ = 0;
    std::map<std::tuple<Provider, AdKind, Stage>, int> failures_;
    double videoSeconds_ = -1;  // negative: from the configuration
    double interstitialSeconds_ = 2.0;
    std::vector<Shown> shown_;
    int lastOverlay_ = 0;
    std::map<std::type_index, std::shared_ptr<void>> states_;
};

// Where a stand-in logs each call: "nend-sdk: ..." or "iron-sdk: ...".
void logCall(std::string_view sdk, std::string_view text);

// Splits "provider[type](slot)", the name the ad layer gives an ad's scene object; false
// when the name has another shape.
bool splitAdObjectName(std::string_view name, std::string& provider, std::string& type, std::string& slot);

}  // namespace plat::ads
