/*
 * Gives out copies of template nodes and takes them back, so that a copy switched off by one user
 * can serve the next. _GetObject searches the copies recorded for a template and falls back on
 * build, which also serves both GetObject forms, whose copies are not recorded. ReleaseObject
 * switches a node off, and the routine started by PoolCheck destroys spare ones later. The records
 * are weak references: the node tree owns the copies, so a recorded one may be gone.
 */
#include "env/object_pool.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace com::quorbel::adv {

plat::Weak<ObjectPool> ObjectPool::instance_;

void ObjectPool::configure(plat::Fields& f) {
    最大値 = f.integer("max", 最大値);
    期待値 = f.integer("prepare", 期待値);
    interval = f.number("interval", interval);
}

void ObjectPool::awake() { instance_ = this; }

plat::Node* ObjectPool::build(const plat::NodeDesc& prefab, Position position, plat::Node* parent) {
    plat::Engine* engine = plat::Engine::current();
    if (!engine) {
        plat::Log::error("ObjectPool: no engine");
        return nullptr;
    }
    std::vector<std::string> errors;
    std::unique_ptr<plat::Node> copy = engine->scenes().build(prefab, errors, "prefab " + prefab.name);
    // One error discards the whole copy, so callers get either a complete node or null.
    if (!errors.empty()) {
        for (const auto& e : errors) plat::Log::error(e);
        return nullptr;
    }
    // Placed before it is attached and woken, so that awake code already finds the final position.
    copy->rect.x = position.x;
    copy->rect.y = position.y;
    plat::Node* raw = nullptr;
    if (parent) {
        raw = parent->addChild(std::move(copy));
    } else {
        plat::Scene* target = &engine->scenes().persistentScene();
        for (const auto& s : engine->scenes().scenes())
            if (!s->persistent()) {
                target = s.get();
                break;
            }
        raw = target->addRoot(std::move(copy));
    }
    if (plat::Scene* s = raw->scene(); s && s->loaded() && raw->activeInHierarchy())
        plat::SceneManager::awakeTree(*raw);
    return raw;
}

plat::Node* ObjectPool::GetObject(const plat::NodeDesc& prefab) {
    const Position own = prefab.rect ? Position{prefab.rect->x, prefab.rect->y} : Position{};
    return build(prefab, own, nullptr);
}

plat::Node* ObjectPool::GetObject(const plat::NodeDesc& prefab, Position position) {
    return build(prefab, position, nullptr);
}

plat::Node* ObjectPool::_GetObject(const plat::NodeDesc& prefab, Position position) {
    // The key is the description's address: equal descriptions at two addresses have separate
    // copies.
    auto& copies = pooledObjects[&prefab];
    // Dead entries go first; the loop below relies on this when it uses w.get() without a null
    // check.
    std::erase_if(copies, [](const plat::Weak<plat::Node>& w) { return !w || w->destroyed(); });
    for (auto& w : copies) {
        plat::Node* n = w.get();
        if (n->activeInHierarchy()) continue;
        n->rect.x = position.x;
        n->rect.y = position.y;
        n->setActive(true);
        return n;
    }
    plat::Node* made = build(prefab, position, &node());
    if (made) copies.emplace_back(made);
    return made;
}

void ObjectPool::ReleaseObject(plat::Node* go, bool poolparent) {
    if (ObjectPool* pool = instance()) {
        pool->_ReleaseObject(go, poolparent);
    } else if (go) {
        go->setActive(false);
    }
}

void ObjectPool::_ReleaseObject(plat::Node* go, bool poolparent) {
    if (!go) return;
    go->setActive(false);
    // Nothing to move if go already sits under the pool, and the pool's node cannot become its own
    // child.
    if (!poolparent || go->parent() == &node() || go == &node()) return;
    std::unique_ptr<plat::Node> owned;
    if (plat::Node* p = go->parent())
        owned = p->detachChild(go);
    else if (plat::Scene* s = go->scene())
        owned = s->detachRoot(go);
    if (owned) node().addChild(std::move(owned));
}

void ObjectPool::PoolCheck() {
    if (plat::Engine* e = plat::Engine::current()) e->startRoutine(this, IRemoveObjectCheck());
}

void ObjectPool::RemoveObjectCheck() { PoolCheck(); }

plat::Routine ObjectPool::IRemoveObjectCheck() {
    for (;;) {
        RemoveOnject(期待値);
        co_await plat::wait_seconds(interval);
    }
}

void ObjectPool::RemoveOnject(int max) {
    plat::Engine* engine = plat::Engine::current();
    for (auto& [prefab, copies] : pooledObjects) {
        if (static_cast<int>(copies.size()) <= max) continue;
        // With 25 recorded copies and a max of 20 the excess is 5; if only 3 are switched off,
        // just those 3 go. A negative max counts as 0, so the cast cannot wrap.
        const size_t excess = copies.size() - static_cast<size_t>(std::max(max, 0));
        size_t removed = 0;
        // The erase below shortens copies during the loop, so the loop walks a snapshot.
        const auto snapshot = copies;
        for (const auto& w : snapshot) {
            if (removed == excess) break;
            plat::Node* n = w.get();
            if (!n || n->destroyed() || n->activeSelf()) continue;
            if (engine) engine->destroy(n);
            std::erase_if(copies, [n](const plat::Weak<plat::Node>& c) { return c.sameAs(n); });
            ++removed;
        }
    }
}

size_t ObjectPool::copiesOf(const plat::NodeDesc& prefab) const {
    auto it = pooledObjects.find(&prefab);
    return it == pooledObjects.end() ? 0 : it->second.size();
}

}  // namespace com::quorbel::adv
