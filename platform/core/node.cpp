/*
 * Builds a tree in which each node owns its children and components, and answers from the chain of
 * parents whether a node is live, which scene it belongs to and where its box lies. Tree changes
 * raise a global version, and adding or removing a child also tells the scene, so remembered
 * look-ups can be redone. Waking components and queueing their starts is handed to SceneManager.
 */
#include "platform/core/node.h"

#include <algorithm>

#include "platform/core/scene.h"

namespace plat {

Component::~Component() {
    // The start queue refers to this component, so it has to be taken off before its memory goes.
    if (waitingToStart_ && startQueue_) startQueue_->forgetStart(*this);
}

const std::string& Component::name() const { return node_->name(); }

std::string Component::toString() const { return node_->name() + " (" + typeid(*this).name() + ")"; }

namespace {
// Classes whose update() is this one: whether a class updates is the same for all its objects.
std::vector<const std::type_info*>& plainClasses() {
    static std::vector<const std::type_info*> classes;
    return classes;
}
}  // namespace

// Reaching this body proves that the class has no update of its own, so the class is recorded and
// its other objects can be skipped without a call.
void Component::update() {
    plainUpdate_ = true;
    const std::type_info* type = &typeid(*this);
    auto& plain = plainClasses();
    if (std::find(plain.begin(), plain.end(), type) == plain.end()) plain.push_back(type);
}

// Searches the list again only when it has grown since this object's last look. The initial
// plainChecked_ is the largest size_t, so the first call does search.
bool Component::updatesPlainly() {
    const auto& plain = plainClasses();
    // Not found before, and no class was found plain since.
    if (plainUpdate_ || plainChecked_ == plain.size()) return plainUpdate_;
    plainUpdate_ = std::find(plain.begin(), plain.end(), &typeid(*this)) != plain.end();
    plainChecked_ = plain.size();
    return plainUpdate_;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // A component that waited for this to start waits on its scene manager's list again.
    if (on && awoken_ && !started_) SceneManager::queueStart(*this);
}

Node::~Node() {
    treeChanged();
    // Children go first so that a component's destroy hook still finds its parent alive.
    children_.clear();
    for (auto& c : components_) {
        // A component that never woke gets no onDestroy, which keeps the two hooks paired.
        if (c->awoken_) c->onDestroy();
    }
    components_.clear();
}

void Node::shapeChanged() const {
    if (Scene* s = scene()) s->shapeChanged();
}

Node* Node::addChild(std::unique_ptr<Node> child) {
    treeChanged();
    shapeChanged();
    child->parent_ = this;
    Node* raw = child.get();
    children_.push_back(std::move(child));
    return raw;
}

// Ownership passes to the caller, so dropping the result destroys the whole sub-tree. A node that
// is not a direct child gives null and changes nothing.
std::unique_ptr<Node> Node::detachChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    treeChanged();
    shapeChanged();
    auto out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

Node* Node::child(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::findDescendant(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

// One climb checks the active flags and ends at the root, whose scene_ is the one that counts.
bool Node::live() const {
    const Node* n = this;
    for (;; n = n->parent_) {
        if (!n->active_) return false;
        if (!n->parent_) break;
    }
    return n->scene_ && n->scene_->loaded();
}

void Node::setActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    if (on) {
        if (Scene* s = scene(); s && s->loaded() && activeInHierarchy()) SceneManager::awakeTree(*this);
    }
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->scene_;
}

Component* Node::attach(std::unique_ptr<Component> c) {
    treeChanged();
    c->node_ = this;
    Component* raw = c.get();
    componentKinds_ |= raw->kinds_;
    components_.push_back(std::move(c));
    // Waking comes last, so that awake() already finds its node set and itself among the
    // components.
    if (!raw->awoken_ && live()) SceneManager::wake(*raw);
    return raw;
}

// A root's own rect is ignored: its box is the screen.
Box Node::worldBox() const {
    if (!parent_) return Box::screen();
    return boxIn(parent_->worldBox());
}

// With the screen as parent, centred on 0,0, a rect of x 100, y 50, w 200, h 100 gives left 0 and
// bottom 0. Stretched with x 0 and w -40, it would be 600 wide from left -300.
Box Node::boxIn(const Box& p) const {
    float w = rect.stretch ? p.width + rect.w : rect.w;
    float h = rect.stretch ? p.height + rect.h : rect.h;
    float cx = p.cx() + rect.x;
    float cy = p.cy() + rect.y;
    return Box{cx - w / 2, cy - h / 2, w, h};
}

bool Node::inParkedPanel() const {
    for (const Node* n = this; n; n = n->parent_)
        if ((n->componentKinds_ & kKindPanel) && n->parkedPanel(n->worldBox())) return true;
    return false;
}

std::string Node::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

}  // namespace plat
