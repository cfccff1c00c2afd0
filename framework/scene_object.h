#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/routine.h"
#include "platform/core/ui.h"

namespace com::quorbel::adv {

class SceneObject;

// Receives the end of a fade: one value, 1, then completion.
struct IntObserver {
    std::function<void(int)> onNext;
    std::function<void()> onCompleted;
};

// What SceneObject::Find answers. Callers use the result at once without testing it, so a miss
// must be harmless: `->` and `*` then reach a shared inert object whose operations do nothing
// (the miss itself was logged by Find). Callers that want to know convert it to a pointer,
// which is null on a miss: `if (auto o = SceneObject::Find(n))`, `SceneObject* p = ...`.
class SceneObjectRef {
public:
    SceneObjectRef() = default;
    explicit SceneObjectRef(SceneObject* found) : found_(found) {}

    SceneObject* get() const { return found_; }
    bool found() const { return found_ != nullptr; }
    operator SceneObject*() const { return found_; }
    SceneObject* operator->() const;
    SceneObject& operator*() const { return *operator->(); }

private:
    SceneObject* found_ = nullptr;
};

// The component on every picture, button and tap zone: shows and hides, enables and disables
// the graphics and buttons at and below it, fades, and holds one code-installed tap handler.
class SceneObject : public plat::Component {
public:
    using Listener = std::function<void()>;

    bool _タップ可 = true;
    bool _表示可 = true;
    Listener onclickproc;
    float _アルファ = 1.0f;

    // Switched on once by the environment object; a cache entry lives until the next reset.
    // Entries are weak: an entry whose object has died is a miss and is searched again.
    static inline bool キャッシュをする = false;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Cache = std::unordered_map<std::string, plat::Weak<SceneObject>, NameHash, std::equal_to<>>;
    static inline Cache cacheSceanObject;
    static void setキャッシュをする(bool on) { キャッシュをする = on; }

    // The active object of that name in any loaded scene. A miss logs
    // "SceneObjectが見つかりません name=..." and is never cached.
    static SceneObjectRef Find(std::string_view objname);
    // The same lookup without the log line, for callers that test whether the object exists.
    static SceneObject* FindOrNull(std::string_view objname);
    static void キャッシュリセット();
    static SceneObject* getSceanObject(const plat::Node* n);
    // The shared object that a missed Find stands for.
    static SceneObject& missing();
    bool inert() const { return inert_; }

    void configure(plat::Fields& f) override;

    void set表示可(bool b, bool 強制実行 = false);
    bool get表示可() const { return _表示可; }
    bool 表示可() const { return _表示可; }
    void setタップ可(bool b, bool 強制実行 = false);
    bool getタップ可() const { return _タップ可; }
    bool タップ可() const { return _タップ可; }
    void setアクティブ(bool b);
    bool getアクティブ() const { return _表示可 && _タップ可; }
    bool アクティブ() const { return getアクティブ(); }

    void setアルファ(float a);
    float getアルファ() const { return _アルファ; }
    float アルファ() const { return _アルファ; }
    // Step sequences, not started. A second of 0 or less applies the end value at once.
    plat::Routine フェード(float startvalue, float endvalue, float second);
    plat::Routine フェードイン(float second);
    plat::Routine フェードイン(IntObserver observer, float second);
    plat::Routine フェードアウト(float second);
    plat::Routine フェードアウト(IntObserver observer, float second);

    // Each form replaces the handler that code installed before; p1 and p2 are stored now and
    // passed behind the object at every tap.
    void onClick(std::function<void(SceneObject*)> value);
    template <class F, class P1>
    void onClick(F value, P1 p1) {
        install([this, value = std::move(value), p1 = std::move(p1)] { value(this, p1); });
    }
    template <class F, class P1, class P2>
    void onClick(F value, P1 p1, P2 p2) {
        install([this, value = std::move(value), p1 = std::move(p1), p2 = std::move(p2)] { value(this, p1, p2); });
    }
    // Every tap starts a new step sequence on this object, also while earlier ones still run.
    // The handler and the stored values are kept alive as long as the sequence runs, so the
    // handler may itself be a capturing coroutine lambda.
    void onClickCoroutine(std::function<plat::Routine(SceneObject*)> value);
    template <class F, class P1>
    void onClickCoroutine(F value, P1 p1) {
        auto held = std::make_shared<std::tuple<F, P1>>(std::move(value), std::move(p1));
        install([this, held] { runHeld(held, std::get<0>(*held)(this, std::get<1>(*held))); });
    }
    template <class F, class P1, class P2>
    void onClickCoroutine(F value, P1 p1, P2 p2) {
        auto held = std::make_shared<std::tuple<F, P1, P2>>(std::move(value), std::move(p1), std::move(p2));
        install([this, held] {
            runHeld(held, std::get<0>(*held)(this, std::get<1>(*held), std::get<2>(*held)));
        });
    }
    const Listener& getOnClick() const { return onclickproc; }

    // A path that names no picture is logged and the sprite is kept.
    void set画像(std::string_view path);
    void set画像(const plat::Sprite& s);
    void setColor(const plat::Color& c);
    void setX(float x);
    void setY(float y);
    void setPosition(float x, float y);

    plat::Rect& recttransform();
    // The component of the object; one is added first when it has none.
    plat::Button* button();
    plat::Image* image();
    plat::Graphic* graphic();
    const std::string& name() const { return Component::name(); }
    void setName(std::string n);

    // Makes a freshly built scene consistent with its flags: at and below every object whose
    // 表示可 is false the graphics are disabled; below every untappable one the graphics take no
    // taps and the buttons are disabled.
    static void applySceneFlags(plat::Node& root);

private:
    void install(Listener l);
    // Starts r on this object, keeping `keep` alive until it ends.
    void runHeld(std::shared_ptr<const void> keep, plat::Routine r);
    static plat::Routine fadeAndReport(plat::Weak<SceneObject> self, float from, float to, float second,
                                       IntObserver observer);
    bool inert_ = false;
};

inline SceneObject* SceneObjectRef::operator->() const { return found_ ? found_ : &SceneObject::missing(); }

}  // namespace com::quorbel::adv
