#include "framework/scene_object.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <vector>

#include "platform/core/log.h"

namespace com::quorbel::adv {
namespace {

double frameTime() {
    plat::Engine* e = plat::Engine::current();
    return e ? e->time() : 0.0;
}

std::vector<plat::Graphic*> graphicsOf(const plat::Node& n, bool includeInactive = false) {
    std::vector<plat::Graphic*> out;
    n.getComponentsInChildren(out, includeInactive);
    return out;
}

std::vector<plat::Button*> buttonsOf(const plat::Node& n, bool includeInactive = false) {
    std::vector<plat::Button*> out;
    n.getComponentsInChildren(out, includeInactive);
    return out;
}

std::vector<SceneObject*> descendantsOf(const SceneObject& self) {
    std::vector<SceneObject*> out;
    self.node().getComponentsInChildren(out);
    std::erase(out, &self);
    return out;
}

// Holds the fade's object weakly: the sequence may run on another owner and outlive it.
plat::Routine fadeSteps(plat::Weak<SceneObject> self, float startvalue, float endvalue, float second) {
    SceneObject* o = self.get();
    if (!o || o->inert()) co_return;
    // Written as a negation so that a NaN duration also takes this branch instead of looping on a
    // meaningless progress value.
    if (!(second > 0)) {
        o->setアルファ(endvalue);
        co_return;
    }
    const double t0 = frameTime();
    for (;;) {
        // Resolved anew every frame, because the object may have died during the wait.
        o = self.get();
        if (!o) co_return;
        const double p = std::clamp((frameTime() - t0) / second, 0.0, 1.0);
        o->setアルファ(static_cast<float>(startvalue + (endvalue - startvalue) * p));
        // The tolerance ends the fade slightly early and then sets the exact end value. From 0 to
        // 1 over 2 seconds, it stops on the first frame past about 1.98 seconds, where the alpha
        // exceeds 0.99.
        if (std::fabs(o->_アルファ - endvalue) < 0.01f) {
            o->setアルファ(endvalue);
            co_return;
        }
        co_await plat::wait_frames(1);
    }
}

}  // namespace

SceneObject* SceneObject::getSceanObject(const plat::Node* n) { return n ? n->getComponent<SceneObject>() : nullptr; }

SceneObject* SceneObject::FindOrNull(std::string_view objname) {
    if (キャッシュをする) {
        auto it = cacheSceanObject.find(objname);
        if (it != cacheSceanObject.end()) {
            if (SceneObject* cached = it->second.get()) return cached;
            // The entry's object has died, so the entry goes and the search below may store a new
            // one under the same name.
            cacheSceanObject.erase(it);
        }
    }
    plat::Engine* e = plat::Engine::current();
    if (!e) return nullptr;
    SceneObject* so = getSceanObject(e->scenes().findActive(objname));
    if (!so) return nullptr;
    if (キャッシュをする) cacheSceanObject.insert_or_assign(std::string(objname), plat::Weak<SceneObject>(so));
    return so;
}

SceneObjectRef SceneObject::Find(std::string_view objname) {
    SceneObject* so = FindOrNull(objname);
    if (!so) plat::Log::error("SceneObjectが見つかりません name=" + std::string(objname));
    return SceneObjectRef(so);
}

void SceneObject::キャッシュリセット() { cacheSceanObject = {}; }

SceneObject& SceneObject::missing() {
    // Built once, on the first miss, and kept until the program ends, so references to it stay
    // valid. Its node is never added to a scene.
    static const std::unique_ptr<plat::Node> holder = [] {
        auto n = std::make_unique<plat::Node>("");
        n->addComponent<SceneObject>()->inert_ = true;
        return n;
    }();
    return *holder->getComponent<SceneObject>();
}

void SceneObject::configure(plat::Fields& f) {
    // The current value is the fallback for each field. The two flags are only stored here;
    // applySceneFlags brings the graphics and buttons into line later.
    _タップ可 = f.boolean("タップ可", _タップ可);
    _表示可 = f.boolean("表示可", _表示可);
    _アルファ = f.number("アルファ", _アルファ);
}

void SceneObject::set表示可(bool b, bool 強制実行) {
    if (inert_) return;
    if (!強制実行 && _表示可 == b) return;
    _表示可 = b;
    for (plat::Graphic* g : graphicsOf(node())) g->setEnabled(b);
    if (!b) return;
    // The loop above also enabled graphics under descendants that are hidden in their own right.
    // With a parent being shown and a child whose 表示可 is false, the child's graphics go on and are
    // switched off again here. The call must be forced, as the child's flag is already false and
    // would otherwise end it early.
    for (SceneObject* d : descendantsOf(*this))
        if (!d->_表示可) d->set表示可(false, true);
}

void SceneObject::setタップ可(bool b, bool 強制実行) {
    if (inert_) return;
    if (!強制実行 && _タップ可 == b) return;
    _タップ可 = b;
    for (plat::Graphic* g : graphicsOf(node())) g->raycastTarget = b;
    for (plat::Button* btn : buttonsOf(node())) btn->setEnabled(b);
    if (!b) return;
    // Same repair as in set表示可: descendants that are untappable in their own right lose the taps
    // and buttons just given to them.
    for (SceneObject* d : descendantsOf(*this))
        if (!d->_タップ可) d->setタップ可(false, true);
}

void SceneObject::setアクティブ(bool b) {
    if (getアクティブ() == b) return;
    set表示可(b, false);
    setタップ可(b, false);
}

void SceneObject::setアルファ(float a) {
    if (inert_ || a == _アルファ) return;
    _アルファ = a;
    for (plat::Graphic* g : graphicsOf(node())) g->color.a = a;
}

plat::Routine SceneObject::フェード(float startvalue, float endvalue, float second) {
    // Not a coroutine itself: `this` is turned into a weak handle right away, so the returned
    // sequence can be started later without holding a raw pointer.
    return fadeSteps(plat::Weak<SceneObject>(this), startvalue, endvalue, second);
}

plat::Routine SceneObject::fadeAndReport(plat::Weak<SceneObject> self, float from, float to, float second,
                                          IntObserver observer) {
    // The function is static so that its coroutine frame holds the weak handle and no raw `this`
    // across the await.
    SceneObject* o = self.get();
    plat::Engine* e = plat::Engine::current();
    // For a dead or inert object, or without an engine, the fade is skipped and the observer is
    // told at once.
    if (o && !o->inert() && e) {
        plat::TaskRef fade = e->startRoutine(o, o->フェード(from, to, second));
        co_await fade;
    }
    // Reported also when the object died meanwhile, so a waiting caller goes on.
    if (observer.onNext) observer.onNext(1);
    if (observer.onCompleted) observer.onCompleted();
}

plat::Routine SceneObject::フェードイン(float second) { return fadeAndReport(this, 0, 1, second, {}); }
plat::Routine SceneObject::フェードイン(IntObserver observer, float second) {
    return fadeAndReport(this, 0, 1, second, std::move(observer));
}
plat::Routine SceneObject::フェードアウト(float second) { return fadeAndReport(this, 1, 0, second, {}); }
plat::Routine SceneObject::フェードアウト(IntObserver observer, float second) {
    return fadeAndReport(this, 1, 0, second, std::move(observer));
}

void SceneObject::install(Listener l) {
    if (inert_) return;
    plat::Button* b = button();
    // Every listener on the button goes, whoever added it, so the new handler replaces and does
    // not add.
    b->removeAllListeners();
    // Nothing thrown by a stage's handler may cross the tap.
    onclickproc = [this, l = std::move(l)] {
        try {
            l();
        } catch (const std::exception& e) {
            plat::Log::error("タップ処理でエラー name=" + name() + " " + e.what());
        } catch (...) {
            plat::Log::error("タップ処理でエラー name=" + name());
        }
    };
    // The button receives a copy; onclickproc keeps its own for getOnClick.
    b->addListener(onclickproc);
}

namespace {

// The listener that made the sequence is a copy that dies with the tap; the handler it calls
// must outlive every sequence it returned.
plat::Routine holding(std::shared_ptr<const void> keep, plat::Routine inner) {
    // As a parameter, keep lives in this coroutine's frame, so what it owns is released only when
    // the frame is destroyed.
    co_await inner;
    (void)keep;
}

}  // namespace

void SceneObject::runHeld(std::shared_ptr<const void> keep, plat::Routine r) {
    if (plat::Engine* e = plat::Engine::current()) e->startRoutine(this, holding(std::move(keep), std::move(r)));
}

void SceneObject::onClick(std::function<void(SceneObject*)> value) {
    install([this, value = std::move(value)] {
        // An empty function is accepted and makes the tap do nothing, while the earlier handler is
        // still removed.
        if (value) value(this);
    });
}

void SceneObject::onClickCoroutine(std::function<plat::Routine(SceneObject*)> value) {
    if (!value) {
        install([] {});
        return;
    }
    // A coroutine lambda's captures live in the lambda object, not in its frame, hence the shared
    // ownership. After two quick taps, both sequences and the listener share this one function; if
    // the handler is then replaced, it lives until the later sequence ends.
    auto held = std::make_shared<const std::function<plat::Routine(SceneObject*)>>(std::move(value));
    install([this, held] { runHeld(held, (*held)(this)); });
}

void SceneObject::set画像(std::string_view path) {
    if (inert_) return;
    auto sprite = plat::Resources::current().load(path);
    // Tested before image() is called, so a failed load does not add an Image to a node that had
    // none.
    if (!sprite) {
        plat::Log::error("画像が見つかりません path=" + std::string(path) + " name=" + name());
        return;
    }
    image()->sprite = std::move(*sprite);
}

void SceneObject::set画像(const plat::Sprite& s) {
    if (inert_) return;
    image()->sprite = s;
}

void SceneObject::setColor(const plat::Color& c) {
    if (inert_) return;
    image()->color = c;
}

void SceneObject::setX(float x) {
    if (!inert_) node().rect.x = x;
}

void SceneObject::setY(float y) {
    if (!inert_) node().rect.y = y;
}

void SceneObject::setPosition(float x, float y) {
    if (inert_) return;
    node().rect.x = x;
    node().rect.y = y;
}

plat::Rect& SceneObject::recttransform() { return node().rect; }

plat::Button* SceneObject::button() {
    if (auto* b = node().getComponent<plat::Button>()) return b;
    auto* b = node().addComponent<plat::Button>();
    // The node's own graphics take taps where a button is, as with one that scene data gives.
    b->setEnabled(_タップ可);
    for (const auto& c : node().components())
        if (auto* g = dynamic_cast<plat::Graphic*>(c.get())) g->raycastTarget = _タップ可;
    return b;
}

plat::Image* SceneObject::image() {
    if (auto* i = node().getComponent<plat::Image>()) return i;
    return node().addComponent<plat::Image>();
}

plat::Graphic* SceneObject::graphic() {
    // Any kind of graphic will do; an Image is added only when the node has none at all.
    if (auto* g = node().getComponent<plat::Graphic>()) return g;
    return node().addComponent<plat::Image>();
}

void SceneObject::setName(std::string n) {
    if (!inert_) node().setName(std::move(n));
}

void SceneObject::applySceneFlags(plat::Node& root) {
    root.walk(
        [](plat::Node& n) {
            // Flags that are false switch things off and nothing here switches on, so the visiting
            // order does not matter: a tappable child below an untappable parent ends up
            // untappable. Inactive nodes are included, so they already agree with the flags when
            // they are activated later.
            for (const auto& c : n.components()) {
                auto* so = c->as<SceneObject>();
                if (!so) continue;
                if (!so->_表示可)
                    for (plat::Graphic* g : graphicsOf(n, true)) g->setEnabled(false);
                if (!so->_タップ可) {
                    for (plat::Graphic* g : graphicsOf(n, true)) g->raycastTarget = false;
                    for (plat::Button* b : buttonsOf(n, true)) b->setEnabled(false);
                }
            }
        },
        true);
}

}  // namespace com::quorbel::adv
