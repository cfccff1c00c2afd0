/*
 * Turns scene descriptions into live node trees, finds nodes in them by name and takes them down
 * again. Scenes are registered by path, short name and build number; a load request is checked
 * against that register, waits in a list, and applyPending carries it out through loadNow. There
 * the file is parsed if it was not yet, the other scenes are removed for a single load, and
 * instantiate builds, lays out, publishes and wakes the new one, in that order. Waking a component
 * also queues its start hook. Name look-ups use an index that a scene rebuilds once its shape
 * counter has moved.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/ui.h"

namespace plat {

std::string shortSceneName(std::string_view pathOrName) {
    // For "a/b/gameenv" the last slash is at 3, so the name is taken from 4 on: "gameenv". Without
    // a slash the whole text comes back, and a path ending in a slash gives an empty name.
    auto slash = pathOrName.rfind('/');
    return std::string(slash == std::string_view::npos ? pathOrName : pathOrName.substr(slash + 1));
}

std::string Scene::name() const { return shortSceneName(path_); }

Node* Scene::addRoot(std::unique_ptr<Node> n) {
    Node::treeChanged();
    // Moving the shape counter is what makes the next named() rebuild its index; without it the
    // new nodes would not be found.
    shapeChanged();
    n->scene_ = this;
    Node* raw = n.get();
    roots_.push_back(std::move(n));
    return raw;
}

// Ownership goes to the caller, so dropping the result destroys the whole sub-tree, which is how
// applyPending deletes a root. A node that is not a root of this scene gives null and changes
// nothing.
std::unique_ptr<Node> Scene::detachRoot(Node* n) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == n; });
    if (it == roots_.end()) return nullptr;
    Node::treeChanged();
    shapeChanged();
    auto out = std::move(*it);
    roots_.erase(it);
    out->scene_ = nullptr;
    return out;
}

Node* Scene::findRoot(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

namespace {
// The index and the look-ups must use the same hash, since named() searches by the number first
// and compares names only inside the matching range.
size_t nameHash(std::string_view n) { return std::hash<std::string_view>{}(n); }
}  // namespace

std::span<Node* const> Scene::named(std::string_view name) const { return named(name, nameHash(name)); }

std::span<Node* const> Scene::named(std::string_view name, size_t h) const {
    const auto hash = nameHash;
    // indexedShape_ starts at the largest value and shape_ at 0, so the first look-up builds the
    // index even in a scene that never changed.
    if (indexedShape_ != shape_) {
        // By the name's hash, then the name (which only nodes of the same name get to compare),
        // then pre-order.
        struct Entry {
            size_t hash;
            // The number of entries before this one is added, which is the node's place in
            // pre-order. std::sort does not keep equal elements in order, so nodes of one name
            // need this to stay in pre-order.
            size_t order;
            Node* node;
        };
        std::vector<Entry> entries;
        for (const auto& r : roots_)
            r->walk([&](Node& n) { entries.push_back({hash(n.name()), entries.size(), &n}); });
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.hash != b.hash) return a.hash < b.hash;
            if (int c = a.node->name().compare(b.node->name())) return c < 0;
            return a.order < b.order;
        });
        byName_.clear();
        byHash_.clear();
        for (const auto& e : entries) {
            byName_.push_back(e.node);
            byHash_.push_back(e.hash);
        }
        indexedShape_ = shape_;
    }
    // byHash_ and byName_ run in parallel, so a range found in one is valid in the other. With
    // hashes 3, 7, 7, 9 and h = 7 the range is positions 1 to 3, the end not included, and the
    // next line carries those offsets over to the nodes.
    auto [from, to] = std::equal_range(byHash_.begin(), byHash_.end(), h);
    auto first = byName_.begin() + (from - byHash_.begin()), last = byName_.begin() + (to - byHash_.begin());
    // Names of the same hash stand together, in order.
    first = std::find_if(first, last, [&](const Node* n) { return n->name() == name; });
    // Two different names may share a hash, so the range is cut down to the one name asked for. If
    // it is not there, first already equals last and the span is empty.
    last = std::find_if(first, last, [&](const Node* n) { return n->name() != name; });
    // The span points into byName_, so it holds only until a look-up rebuilds the index after a
    // change of shape. Callers that change the tree must not go on using it.
    return {first, last};
}

SceneManager::SceneManager() { makePersistentScene(); }

SceneManager::~SceneManager() { unloadAll(); }

// Called only while scenes_ is empty, so the persistent scene stands first in the list and
// searches across scenes look there first. It has no build number, hence -1.
void SceneManager::makePersistentScene() {
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1));
    persistent_ = scenes_.back().get();
    persistent_->manager_ = this;
    persistent_->loaded_ = true;
    persistent_->persistent_ = true;
}

void SceneManager::unloadAll() {
    // Newest first, the persistent scene last, so nothing outlives what it was made for.
    while (!scenes_.empty()) {
        // The scene leaves the list before its nodes die, so a search made during their
        // destruction cannot find it, while the Scene object itself still lives for nodes that
        // point to it.
        auto s = std::move(scenes_.back());
        scenes_.pop_back();
        while (!s->roots_.empty()) s->roots_.pop_back();
    }
    Node::treeChanged();
    makePersistentScene();
    // Cleared after the nodes are gone, so that requests made while they were dying are dropped
    // too.
    pending_.clear();
    destroy_.clear();
    // Null places belong to components that died while waiting. A component still alive gets its
    // flag reset, as queueStart would otherwise take it for queued and never put it on the list
    // again.
    for (Component* c : starts_)
        if (c) c->waitingToStart_ = false;
    starts_.clear();
}

// A short name and a build number each belong to one path: after "a/gameenv", a scene "b/gameenv"
// is refused. Both checks come before their own insertion, and the same path registered again
// replaces its entry.
std::vector<std::string> SceneManager::registerDesc(std::shared_ptr<SceneDesc> d, bool parsed) {
    std::string shortName = shortSceneName(d->path);
    auto known = shortToPath_.find(shortName);
    if (known != shortToPath_.end() && known->second != d->path)
        return {d->file + ":1: scene name '" + shortName + "' is already used by " + known->second};
    if (d->build) {
        auto b = byBuild_.find(*d->build);
        if (b != byBuild_.end() && b->second != d->path)
            return {d->file + ":1: build number " + std::to_string(*d->build) + " is already used by " + b->second};
        byBuild_.insert_or_assign(*d->build, d->path);
    }
    shortToPath_.insert_or_assign(shortName, d->path);
    // A description read from the header alone has no nodes, so it is not kept; the null tells
    // parsed() to read the whole file at the first load.
    Entry e{d->file, d->path, d->build, parsed ? d : nullptr};
    byPath_.insert_or_assign(e.path, std::move(e));
    return {};
}

std::vector<std::string> SceneManager::addSceneText(const std::string& text, const std::string& file) {
    auto r = parseSceneText(text, file);
    if (!r.scene) return r.errors;
    return registerDesc(r.scene, true);
}

namespace {

// Every *.scene file below dir, in order.
std::vector<std::string> sceneFilesIn(const std::string& dir, std::vector<std::string>& errors) {
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".scene") files.push_back(it->path().string());
    }
    if (ec) errors.push_back(dir + ":0: cannot read the scene folder");
    // Directory order is unspecified. Sorted, the same file wins on each run when two claim one
    // scene name or build number.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<std::string> SceneManager::readSceneDir(const std::string& dir, bool whole) {
    std::vector<std::string> errors;
    for (const auto& f : sceneFilesIn(dir, errors)) {
        // A file that fails adds its errors and the loop goes on, so one call reports the problems
        // of the whole folder.
        auto r = whole ? parseSceneFile(f) : parseSceneHeader(f);
        auto e = r.scene ? registerDesc(r.scene, whole) : r.errors;
        errors.insert(errors.end(), e.begin(), e.end());
    }
    return errors;
}

std::vector<std::string> SceneManager::addSceneDir(const std::string& dir) { return readSceneDir(dir, true); }

std::vector<std::string> SceneManager::indexSceneDir(const std::string& dir) { return readSceneDir(dir, false); }

// A broken file is parsed, and its errors logged, only once: failed blocks a second try, and later
// calls log just that the scene is not loaded. The result is owned by the entry, whose desc and
// failed are mutable because entry() hands out const pointers.
const SceneDesc* SceneManager::parsed(const Entry& e) {
    if (!e.desc && !e.failed) {
        auto r = parseSceneFile(e.file);
        // The file was read for its name at start; it must still be that scene.
        if (r.scene && r.scene->path != e.path)
            r = {nullptr, {e.file + ":1: the file is now the scene '" + r.scene->path + "', no longer '" + e.path + "'"}};
        e.desc = r.scene;
        e.failed = !r.scene;
        loadErrors_.insert(loadErrors_.end(), r.errors.begin(), r.errors.end());
        for (const auto& error : r.errors) Log::error(error);
    }
    if (!e.desc) Log::error("scene not loaded: " + e.path);
    return e.desc.get();
}

// The full path is tried first, then the short name. "gameenv" finds the path registered for it;
// "x/y/gameenv" is shortened to "gameenv" as well, but is refused when that name belongs to
// another path.
const SceneManager::Entry* SceneManager::entry(std::string_view nameOrPath) const {
    auto it = byPath_.find(nameOrPath);
    if (it != byPath_.end()) return &it->second;
    auto s = shortToPath_.find(shortSceneName(nameOrPath));
    if (s == shortToPath_.end()) return nullptr;
    // "a/b/gameenv" must not match "x/y/gameenv" unless it is the short form.
    if (nameOrPath.find('/') != std::string_view::npos && s->second != nameOrPath) return nullptr;
    // registerDesc writes both maps together, so a path taken from shortToPath_ is present in
    // byPath_ and the result can be used unchecked.
    return &byPath_.find(s->second)->second;
}

bool SceneManager::knows(std::string_view nameOrPath) const { return entry(nameOrPath) != nullptr; }

std::vector<std::string> SceneManager::knownScenes() const {
    std::vector<std::string> out;
    for (const auto& [p, e] : byPath_) out.push_back(p);
    return out;
}

std::optional<std::string> SceneManager::nameOfBuild(int build) const {
    auto it = byBuild_.find(build);
    if (it == byBuild_.end()) return std::nullopt;
    return it->second;
}

bool SceneManager::requestLoad(std::string_view nameOrPath, bool additive) {
    const Entry* e = entry(nameOrPath);
    if (!e) {
        Log::error("scene not found: " + std::string(nameOrPath));
        return false;
    }
    // The same load asked for again before the frame's end is that one load. Otherwise every
    // component of a scene that asks for a scene as it wakes would add one copy each, and a
    // scene that is asked for by its own copies would multiply with every frame.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        // Searched from the newest request back. With "load A additive" pending, the same request
        // adds nothing. With "load A, unload A" pending, the unload stops the search and A is
        // queued again; a single load of B stops it too, because it would remove A.
        if (it->kind == Pending::Load && it->path == e->path && it->additive == additive) return true;
        if (it->path == e->path || (it->kind == Pending::Load && !it->additive)) break;
    }
    pending_.push_back({Pending::Load, e->path, additive});
    return true;
}

bool SceneManager::requestLoad(int build, bool additive) {
    auto n = nameOfBuild(build);
    if (!n) {
        Log::error("no scene has build number " + std::to_string(build));
        return false;
    }
    return requestLoad(*n, additive);
}

// Only a scene loaded now can be asked to go; one whose load is still pending is refused. The full
// path is stored, and applyPending looks the scene up again by it.
bool SceneManager::requestUnload(std::string_view nameOrPath) {
    Scene* s = loaded(nameOrPath);
    if (!s) {
        Log::error("scene to unload is not loaded: " + std::string(nameOrPath));
        return false;
    }
    pending_.push_back({Pending::Unload, s->path(), false});
    return true;
}

// The flag keeps a node from being queued twice. The node stays in its tree until applyPending,
// and the weak reference allows it to die earlier, for instance together with its parent.
void SceneManager::requestDestroy(Node* n) {
    if (!n || n->destroyed_) return;
    n->destroyed_ = true;
    destroy_.push_back(Weak<Node>(n));
}

// The persistent scene is skipped, so it cannot be unloaded by its path. When a scene was loaded
// several times, the oldest copy is returned.
Scene* SceneManager::loaded(std::string_view nameOrPath) const {
    const Entry* e = entry(nameOrPath);
    for (const auto& s : scenes_) {
        if (s->persistent_) continue;
        if (e ? s->path_ == e->path : s->path_ == nameOrPath) return s.get();
    }
    return nullptr;
}

bool SceneManager::isLoaded(std::string_view nameOrPath) const { return loaded(nameOrPath) != nullptr; }

void SceneManager::dontDestroyOnLoad(Node* root) {
    if (!root) return;
    while (root->parent()) root = root->parent();
    Scene* s = root->scene();
    if (!s || s == persistent_) return;
    // Given a child, the whole tree up to its root moves. Only the owning pointer changes hands,
    // so the nodes keep their addresses and their state.
    auto owned = s->detachRoot(root);
    if (owned) persistent_->addRoot(std::move(owned));
}

Node* SceneManager::findActive(std::string_view name) const {
    // Hashed once here and passed to each scene, instead of once per scene.
    const size_t h = nameHash(name);
    for (const auto& s : scenes_)
        for (Node* n : s->named(name, h))
            if (n->activeInHierarchy()) return n;
    return nullptr;
}

Node* SceneManager::findAny(std::string_view name) const {
    const size_t h = nameHash(name);
    for (const auto& s : scenes_)
        if (auto found = s->named(name, h); !found.empty()) return found.front();
    return nullptr;
}

// The flag is set before the hook runs, so an awakeTree called from inside awake() does not wake
// the component again. It is queued before the hook as well: a component it wakes in turn stands
// behind it, and starts follow the order in which waking began.
void SceneManager::wake(Component& c) {
    c.awoken_ = true;
    queueStart(c);
    c.awake();
}

void SceneManager::queueStart(Component& c) {
    if (c.waitingToStart_ || c.started_) return;
    Scene* s = c.node().scene();
    // Outside a managed scene there is no list to join. The waiting flag stays false, so a later
    // awakeTree can still queue the component.
    if (!s || !s->manager_) return;
    c.waitingToStart_ = true;
    c.startQueue_ = s->manager_;
    c.startSlot_ = s->manager_->starts_.size();
    s->manager_->starts_.push_back(&c);
}

// The place is set to null, not erased, because the others remember their index: with three
// waiting, erasing slot 1 would move the third to 1 while its startSlot_ says 2. The bounds and
// identity tests cover a list that was cleared or refilled since.
void SceneManager::forgetStart(Component& c) {
    if (c.startSlot_ < starts_.size() && starts_[c.startSlot_] == &c) starts_[c.startSlot_] = nullptr;
    c.waitingToStart_ = false;
}

// Both loops go by index and read the size anew at each step, since a hook may add components or
// children and make iterators invalid. Both also test activeSelf first, so an inactive child's
// sub-tree is left asleep.
void SceneManager::awakeTree(Node& n) {
    // A component that switches its own node off while it wakes keeps the rest of it asleep.
    for (size_t i = 0; i < n.components().size() && n.activeSelf(); ++i) {
        Component* c = n.components()[i].get();
        if (!c->awoken_) wake(*c);
        else if (!c->started_) queueStart(*c);
    }
    for (size_t i = 0; i < n.children().size() && n.activeSelf(); ++i) awakeTree(*n.children()[i]);
}

// Returns a tree even when something in it was wrong, having gone on to collect further errors;
// the caller must look at errors before using it, as instantiate does.
std::unique_ptr<Node> SceneManager::build(const NodeDesc& d, std::vector<std::string>& errors, const std::string& file) {
    auto node = std::make_unique<Node>(d.name);
    node->active_ = d.active;
    if (d.rect) {
        node->rect = *d.rect;
        node->rectGiven = true;
    } else {
        node->rect.stretch = true;
    }
    auto& reg = ComponentRegistry::instance();
    node->components_.reserve(d.components.size());
    node->children_.reserve(d.children.size());
    // Which description each attached component came from; the list is free again before the
    // children are built.
    auto& made = madeScratch_;
    made.clear();
    for (const auto& cd : d.components) {
        const ComponentFactory* factory = reg.resolve(cd).factory;
        // A type without a factory and a factory that returns null are treated alike: the error is
        // noted and the component left out.
        auto c = factory ? (*factory)() : nullptr;
        if (!c) {
            errors.push_back(file + ":" + std::to_string(cd.line) + ": unknown component type '" + cd.type + "'");
            continue;
        }
        made.push_back({node->attach(std::move(c)), &cd});
    }
    // Configured once all are attached, so a graphic knows whether its node carries a button.
    for (size_t i = 0; i < made.size(); ++i) {
        const ComponentDesc& cd = *made[i].second;
        Fields f(file, cd.line);
        for (const auto& [k, v] : cd.fields) f.refer(k, v);
        made[i].first->configure(f);
        for (const auto& e : f.errors()) errors.push_back(e);
        // Works only after configure has run, because whatever it did not read counts as unknown.
        // A component must therefore read each field it accepts, even one it has no use for in
        // that case, or the scene fails to load.
        for (const auto& k : f.unread())
            errors.push_back(file + ":" + std::to_string(cd.line) + ": " + cd.type + " has no field '" + k + "'");
    }
    for (const auto& cd : d.children) node->addChild(build(cd, errors, file));
    return node;
}

namespace {

bool isView(const NodeDesc& d) {
    for (const auto& c : d.components)
        if (ComponentRegistry::instance().resolve(c).view) return true;
    return false;
}

bool isZone(const NodeDesc& d) {
    for (const auto& c : d.components)
        if (c.type == "Button") return true;
    return false;
}

// Gives rects to views and buttons whose description has none. place and collect call each other:
// place gathers a view's zones through collect, and collect hands a view met on the way back to
// place, so each view lays out only its own zones.
struct Layouter {
    LayoutArea area;
    int views = 0;

    // Gathers the zones without a rect that belong to this view (not to a view inside it).
    void collect(Node& n, const NodeDesc& d, std::vector<Node*>& zones, bool top) {
        if (!top && isView(d)) {
            place(n, d);
            return;
        }
        if (!top && !d.rect && isZone(d)) zones.push_back(&n);
        // Node and description are walked in step by index, which rests on build adding the
        // children in the order of the description.
        for (size_t i = 0; i < d.children.size() && i < n.children().size(); ++i)
            collect(*n.children()[i], d.children[i], zones, false);
    }

    void place(Node& view, const NodeDesc& d) {
        if (!d.rect) {
            // Off screen, each view at its own place, so none of them takes a tap until shown. The
            // place is absolute, so a view inside another view does not land on a third one.
            Box pb = view.parent() ? view.parent()->worldBox() : Box::screen();
            // The first such view is centred at x = 2000, the next at 3000; being 640 wide, they
            // keep 360 between them. Taking off the parent's centre turns the absolute place into
            // one relative to the parent.
            view.rect = Rect{2000.f + 1000.f * views - pb.cx(), -pb.cy(), 640, 1136, false};
            ++views;
        }
        std::vector<Node*> zones;
        collect(view, d, zones, true);
        if (zones.empty()) return;
        Box vb = view.worldBox();
        int n = static_cast<int>(zones.size());
        // The smallest square-like grid that holds them all: 5 zones give ceil(2.24) = 3 columns
        // and (5 + 2) / 3 = 2 rows, and zone 4 falls in column 1, row 1.
        int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        int rows = (n + cols - 1) / cols;
        float cw = area.w / cols, ch = area.h / rows;
        for (int i = 0; i < n; ++i) {
            int col = i % cols, row = i / cols;
            float cx = vb.left + area.x + cw * (col + 0.5f);
            // The area is measured down from the view's top while world y grows upwards, hence the
            // subtraction. With bottom 0, height 1136, area.y 100 and cells 200 high, row 0 is
            // centred at 1136 - 200 = 936.
            float cy = vb.bottom + vb.height - (area.y + ch * (row + 0.5f));
            Node* z = zones[i];
            // Zones are listed in pre-order, so a zone inside another is reached after the outer
            // one has its rect, and the box read here already includes it.
            Box pb = z->parent()->worldBox();
            // Four units less than the cell leaves a gap between neighbours; the lower limit of 1
            // keeps the size positive when cells are very small.
            z->rect = Rect{cx - pb.cx(), cy - pb.cy(), std::max(1.f, cw - 4), std::max(1.f, ch - 4), false};
        }
    }
};

}  // namespace

void SceneManager::layout(Scene& s, const SceneDesc& d) {
    // One Layouter serves all roots, so its view counter runs on and views of different roots do
    // not share a place.
    Layouter l{d.layout};
    for (size_t i = 0; i < d.roots.size() && i < s.roots_.size(); ++i) l.place(*s.roots_[i], d.roots[i]);
}

// The trees are built apart from the scene, so an error drops them before any look is set or the
// scene is listed. Null means that nothing was added.
Scene* SceneManager::instantiate(const SceneDesc& d) {
    auto scene = std::make_unique<Scene>(d.path, d.build.value_or(-1));
    scene->manager_ = this;
    std::vector<std::string> errors;
    std::vector<std::unique_ptr<Node>> roots;
    for (const auto& r : d.roots) roots.push_back(build(r, errors, d.file));
    if (!errors.empty()) {
        for (const auto& e : errors) Log::error(e);
        Log::error("scene not loaded: " + d.path);
        return nullptr;
    }
    for (const auto& l : d.looks) Resources::current().setLook(l.picture, l.look);
    Scene* raw = scene.get();
    for (auto& r : roots) raw->addRoot(std::move(r));
    layout(*raw, d);
    for (const auto& [key, pass] : ComponentRegistry::instance().postBuilds())
        for (size_t i = 0; i < raw->roots_.size(); ++i) pass(*raw->roots_[i]);
    // Listed before anything wakes, so creation hooks can already find this scene and its nodes by
    // name.
    scenes_.push_back(std::move(scene));
    raw->loaded_ = true;
    raw->load_ = ++loads_;
    Node::treeChanged();
    // A creation hook may move its root to the persistent scene: walk a copy of the list.
    std::vector<Weak<Node>> created(raw->roots_.size());
    for (size_t i = 0; i < raw->roots_.size(); ++i) created[i] = raw->roots_[i].get();
    // A hook may also destroy a root created beside its own; the weak reference is then null and
    // that root is skipped.
    for (auto& w : created)
        if (Node* n = w.get()) awakeTree(*n);
    if (onLoaded) onLoaded(*raw);
    return raw;
}

void SceneManager::destroyScene(Scene* s) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == s; });
    if (it == scenes_.end()) return;
    // Held here until the end, so the nodes die while their Scene still exists but can no longer
    // be found in scenes_. onUnloaded runs once they are gone.
    auto owned = std::move(*it);
    scenes_.erase(it);
    Node::treeChanged();
    std::string path = owned->path_;
    while (!owned->roots_.empty()) owned->roots_.pop_back();
    if (onUnloaded) onUnloaded(path);
}

Scene* SceneManager::loadNow(std::string_view nameOrPath, bool additive) {
    const Entry* e = entry(nameOrPath);
    if (!e) {
        Log::error("scene not found: " + std::string(nameOrPath));
        return nullptr;
    }
    // Parsed before any scene is removed, so a file that does not parse leaves the present scenes
    // as they are.
    const SceneDesc* d = parsed(*e);
    if (!d) return nullptr;
    if (!additive) {
        // destroyScene erases from scenes_, which would break a loop over that list, so the scenes
        // to remove are collected first.
        std::vector<Scene*> old;
        for (auto& s : scenes_)
            if (!s->persistent_) old.push_back(s.get());
        for (Scene* s : old) destroyScene(s);
    }
    return instantiate(*d);
}

void SceneManager::applyPending() {
    // Requests made while applying (by creation hooks) wait for the next frame's end.
    auto work = std::move(pending_);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly
    // before hooks add to it.
    pending_.clear();
    for (auto& w : destroy_) {
        // Null when the node has died since the request, for instance because its parent stood
        // earlier in this list.
        Node* n = w.get();
        if (!n) continue;
        if (Node* p = n->parent()) {
            p->detachChild(n);
        } else if (Scene* s = n->scene()) {
            s->detachRoot(n);
        }
    }
    destroy_.clear();
    for (const auto& p : work) {
        if (p.kind == Pending::Unload) {
            // Looked up again, because an earlier item of the same batch, such as a single load,
            // may have removed the scene already.
            if (Scene* s = loaded(p.path)) destroyScene(s);
        } else {
            loadNow(p.path, p.additive);
        }
    }
}

}  // namespace plat
