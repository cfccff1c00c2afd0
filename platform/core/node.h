#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/block_pool.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace plat {

class Node;
class Scene;
class SceneManager;

// Layout of a node on its canvas: centre-pivoted, anchored at the parent's centre with y up,
// or stretched over the parent (size then adds to the parent's).
struct Rect {
    float x = 0, y = 0;
    float w = 0, h = 0;
    bool stretch = false;
};

struct Box {
    float left = 0, bottom = 0, width = 0, height = 0;
    // Half-open like screen pixels: a box takes its top edge and not its bottom one (y up).
    bool contains(float px, float py) const {
        return px >= left && px < left + width && py > bottom && py <= bottom + height;
    }
    float cx() const { return left + width / 2; }
    float cy() const { return bottom + height / 2; }
    // The screen in world units, the box of every root.
    static constexpr Box screen() { return {-320, -568, 640, 1136}; }
    // Shares some of the screen; a box of no size on it counts as on it.
    bool onScreen() const {
        return left < 320 && left + width > -320 && bottom < 568 && bottom + height > -568;
    }
};

// Kinds of component the engine looks up on every tap or draw, found by a flag instead of a cast.
// The class of a kind sets its flag, and names itself KindOwner, or getComponent casts after all.
enum ComponentKind : unsigned {
    kKindGraphic = 1u << 0,
    kKindButton = 1u << 1,
    kKindCanvas = 1u << 2,
    kKindMask = 1u << 3,
    kKindImage = 1u << 4,
    kKindText = 1u << 5,
    kKindParticles = 1u << 6,
    kKindLook = 1u << 7,
    // A full-screen view's panel: none of it is seen or tapped while the panel waits wholly off
    // screen, so a walk of what shows need not go into it.
    kKindPanel = 1u << 8,
};

// A class that owns a kind flag names itself as KindOwner; its subclasses are found by a cast.
template <class T>
constexpr bool hasOwnKind() {
    if constexpr (requires { typename T::KindOwner; }) return std::is_same_v<typename T::KindOwner, T>;
    else return false;
}

class Component : public Object {
public:
    ~Component() override;
    static void* operator new(std::size_t size) { return BlockPool::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::give(p, size); }

    Node& node() const { return *node_; }
    const std::string& name() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    unsigned kinds() const { return kinds_; }

    // Scene-data fields; called before the node is attached to a scene.
    virtual void configure(Fields&) {}
    // Created: the node is in a loaded scene and active for the first time. Switching the node
    // off here keeps its later components and its children from waking.
    virtual void awake() {}
    // Before the first update, at the beginning of the frame after creation.
    virtual void start() {}
    // Every frame. The engine stops calling a component whose class leaves this one as it is;
    // an override never calls it.
    virtual void update();
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual std::string toString() const;

    template <class T>
    T* getComponent() const;

    // This component as a T, or null: by its kind flag where T owns one, else by a cast. A cast
    // walks the classes (and compares their names when it fails), so what it found for a class
    // is remembered: where its T lies in it, or that it is no T.
    template <class T>
    const T* as() const {
        if constexpr (hasOwnKind<T>()) {
            return (kinds_ & T::kKind) ? static_cast<const T*>(this) : nullptr;
        } else {
            static CastMemo memo[kCastMemoSlots];
            const std::type_info* type = &typeid(*this);
            CastMemo& m = memo[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kCastMemoSlots];
            const char* self = reinterpret_cast<const char*>(this);
            if (m.type == type) return m.offset == kNoT ? nullptr : reinterpret_cast<const T*>(self + m.offset);
            const T* t = dynamic_cast<const T*>(this);
            m = {type, t ? reinterpret_cast<const char*>(t) - self : kNoT};
            return t;
        }
    }
    template <class T>
    T* as() {
        return const_cast<T*>(std::as_const(*this).template as<T>());
    }

protected:
    // In the constructor: the node learns its components' kinds as they are attached.
    void addKind(unsigned kind) { kinds_ |= kind; }

private:
    // A class's T lies at the same place in every object of that class.
    struct CastMemo {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    static constexpr std::ptrdiff_t kNoT = PTRDIFF_MIN;
    static constexpr std::uintptr_t kCastMemoSlots = 61;

private:
    friend class Node;
    friend class SceneManager;
    friend class Engine;
    Node* node_ = nullptr;
    unsigned kinds_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool waitingToStart_ = false;  // on its scene manager's list of starts to come
    SceneManager* startQueue_ = nullptr;  // that manager, and the place on its list
    size_t startSlot_ = 0;
    bool plainUpdate_ = false;     // update() was found to be the one above
    // Whether update() is the one above, as found for this object or another of its class.
    bool updatesPlainly();
    size_t plainChecked_ = ~size_t{0};  // how many classes were known plain at the last look
};

class Node : public Object {
public:
    explicit Node(std::string name) : name_(std::move(name)) {}
    ~Node() override;
    static void* operator new(std::size_t size) { return BlockPool::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::give(p, size); }

    const std::string& name() const { return name_; }
    void setName(std::string n) {
        name_ = std::move(n);
        treeChanged();
        shapeChanged();
    }

    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node* addChild(std::unique_ptr<Node> child);
    Node* addChild(std::string name) { return addChild(std::make_unique<Node>(std::move(name))); }
    std::unique_ptr<Node> detachChild(Node* child);
    Node* child(std::string_view name) const;
    // Descendant by name, depth first; inactive ones included.
    Node* findDescendant(std::string_view name) const;

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Active and in a loaded scene: what the frame loop starts and updates.
    bool live() const;

    // Changes whenever any node gains or loses a child or a component, or is renamed, anywhere,
    // so walks over the tree can be remembered until it next changes.
    static unsigned long long treeVersion() { return treeVersion_; }
    static void treeChanged() { ++treeVersion_; }
    void setActive(bool on);

    Rect rect;
    bool rectGiven = false;  // the scene data gave a rect
    Box worldBox() const;
    // This node's box given its parent's, for walks that go down the tree.
    Box boxIn(const Box& parentBox) const;

    Scene* scene() const;
    void setScene(Scene* s) { scene_ = s; }
    bool destroyed() const { return destroyed_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* attach(std::unique_ptr<Component> c);

    // The kinds of all its components: a look-up of a kind the node lacks costs one test.
    unsigned componentKinds() const { return componentKinds_; }
    // A view panel waiting wholly off screen, given this node's box.
    bool parkedPanel(const Box& box) const { return (componentKinds_ & kKindPanel) && !box.onScreen(); }
    // On or under a view panel waiting wholly off screen.
    bool inParkedPanel() const;
    template <class T>
    T* getComponent() const {
        if constexpr (hasOwnKind<T>())
            if (!(componentKinds_ & T::kKind)) return nullptr;
        for (const auto& c : components_)
            if (auto* t = c->template as<T>()) return t;
        return nullptr;
    }
    // Over this node and its descendants that are active (an inactive sub-tree is skipped).
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !active_) return;
        bool mayHave = true;
        if constexpr (hasOwnKind<T>()) mayHave = (componentKinds_ & T::kKind) != 0;
        if (mayHave)
            for (const auto& c : components_)
                if (auto* t = c->template as<T>()) out.push_back(t);
        for (const auto& ch : children_) ch->getComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->getComponent<T>()) return t;
        return nullptr;
    }

    // Pre-order walk: this node first, then its children in order.
    template <class F>
    void walk(F&& f, bool includeInactive = true) {
        if (!includeInactive && !active_) return;
        f(*this);
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->walk(f, includeInactive);
    }

    std::string path() const;

private:
    friend class Engine;
    friend class SceneManager;
    friend class Scene;
    // Tells the node's scene that its index by name is out of date.
    void shapeChanged() const;
    std::string name_;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    bool active_ = true;
    bool destroyed_ = false;
    static inline unsigned long long treeVersion_ = 0;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    unsigned componentKinds_ = 0;
};

template <class T>
T* Component::getComponent() const {
    return node_->getComponent<T>();
}

}  // namespace plat
