/*
 * Keeps, per name, a list of weakly held observers and delivers each posted notification
 * synchronously, inside the post call. An observer names a node rather than a function: a post
 * goes from the registered component to its node, then to the components there that are Receivers
 * with a handler for that name. Handlers may change the registry, the components or the handlers
 * themselves, so delivery works from copies and looks things up again after each call.
 */
#include "framework/notification_center.h"

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace com::quorbel::adv {

const NotificationCenter::Receiver::Handler* NotificationCenter::Receiver::notificationHandler(
    std::string_view name) const {
    // The result points into handlers_ and is good only while that entry exists, so
    // PostNotification copies the function before calling it.
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

NotificationCenter* NotificationCenter::instance() {
    if (NotificationCenter* c = _instance.get()) return c;
    plat::Engine* e = plat::Engine::current();
    if (!e) {
        plat::Log::error("NotificationCenter needs a running engine");
        return nullptr;
    }
    plat::Scene* target = nullptr;
    for (const auto& s : e->scenes().scenes()) {
        // The persistent scene is passed over here and serves only as the fallback when no other
        // scene is loaded.
        if (!s->persistent() && s->loaded()) {
            target = s.get();
            break;
        }
    }
    if (!target) target = &e->scenes().persistentScene();
    plat::Node* n = target->addRoot(std::make_unique<plat::Node>("Quorbel Notification Center"));
    _instance = n->addComponent<NotificationCenter>();
    return _instance.get();
}

void NotificationCenter::awake() {
    // A registry that is already alive keeps its place, so observers registered with it are not
    // cut off by a later one.
    if (!_instance) _instance = this;
}

void NotificationCenter::AddObserver(plat::Component* observer, std::string_view name, plat::Component*) {
    if (name.empty()) {
        plat::Log::info("Null name specified for notification in AddObserver.");
        return;
    }
    if (!observer) {
        plat::Log::info("Null observer specified for notification in AddObserver.");
        return;
    }
    auto it = notifications.find(name);
    if (it == notifications.end()) it = notifications.try_emplace(std::string(name)).first;
    // Adding the same observer twice under one name leaves a single entry, so one RemoveObserver
    // undoes both.
    for (const auto& w : it->second)
        if (w.sameAs(observer)) return;
    it->second.emplace_back(observer);
}

void NotificationCenter::RemoveObserver(plat::Component* observer, std::string_view name) {
    auto it = notifications.find(name);
    if (it == notifications.end()) return;
    std::erase_if(it->second, [&](const auto& w) { return w.sameAs(observer); });
    if (it->second.empty()) notifications.erase(it);
}

void NotificationCenter::PostNotification(plat::Component* aSender, std::string_view aName) {
    PostNotification(Notification(aSender, std::string(aName)));
}

void NotificationCenter::PostNotification(plat::Component* aSender, std::string_view aName, Table aData) {
    PostNotification(Notification(aSender, std::string(aName), std::move(aData)));
}

void NotificationCenter::PostNotification(const Notification& aNotification) {
    const std::string name = aNotification.name;
    if (name.empty()) {
        plat::Log::info("Null name sent to PostNotification.");
        return;
    }
    auto it = notifications.find(name);
    if (it == notifications.end()) {
        plat::Log::info("Notify list not found in PostNotification: " + name);
        return;
    }
    // A handler may add or remove observers, or end others: walk a copy and hold all weakly.
    const std::vector<plat::Weak<plat::Component>> observers = it->second;
    plat::Weak<NotificationCenter> self(this);
    bool gone = false;
    for (const auto& w : observers) {
        plat::Component* o = w.get();
        if (!o) {
            gone = true;
            continue;
        }
        // The targets are gathered before the first call because a handler may add or remove
        // components on the node being walked. A node with two registered observers goes through
        // this once for each of them.
        std::vector<plat::Weak<plat::Component>> targets;
        for (const auto& c : o->node().components())
            if (auto* r = dynamic_cast<Receiver*>(c.get()); r && r->notificationHandler(name))
                targets.emplace_back(c.get());
        for (const auto& t : targets) {
            // Looked up again per target: an earlier handler may have ended this component or
            // changed its handlers.
            auto* r = dynamic_cast<Receiver*>(t.get());
            const Receiver::Handler* h = r ? r->notificationHandler(name) : nullptr;
            if (!h) continue;
            // The copy keeps the function alive while it runs, even if it replaces its own entry
            // or ends its component.
            Receiver::Handler call = *h;
            call(aNotification);
            // A handler may have ended this registry; nothing of it, notifications included, may
            // be touched after that.
            if (!self) return;
        }
    }
    if (!gone) return;
    // The earlier iterator may be stale, since a handler that removes the last observer erases the
    // whole entry.
    it = notifications.find(name);
    if (it != notifications.end()) std::erase_if(it->second, [](const auto& w) { return w.expired(); });
}

}  // namespace com::quorbel::adv
