#pragma once
#include <cstddef>
#include <memory>

namespace plat {

// Base of everything that can die while others still point at it. A Weak<T> to a dead
// object reads as null, so caches and SDK callbacks never touch freed memory.
class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Made at the first ask: most objects are never pointed at weakly.
    std::weak_ptr<char> lifeToken() const {
        if (!life_) life_ = std::make_shared<char>(0);
        return life_;
    }

private:
    mutable std::shared_ptr<char> life_;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* p) : p_(p) {
        if (p) token_ = p->lifeToken();
    }
    T* get() const { return (p_ && !token_.expired()) ? p_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return get() == nullptr; }
    void reset() { p_ = nullptr; token_.reset(); }
    bool sameAs(const T* other) const { return p_ == other && get() != nullptr; }
    // A dead handle compares equal to null and to nothing else.
    friend bool operator==(const Weak& w, const T* p) { return w.get() == p; }
    friend bool operator==(const Weak& w, std::nullptr_t) { return w.get() == nullptr; }

private:
    T* p_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace plat
