#pragma once
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/node.h"

namespace com::quorbel::ad {

// The parameters an attachment takes: a fixed set of keys, every value empty at first. A key
// outside the set is ignored.
class ParamList {
public:
    ParamList(std::initializer_list<const char*> keys) {
        for (const char* k : keys) values_[k] = "";
    }
    bool set(std::string_view k, std::string_view v) {
        auto it = values_.find(k);
        if (it == values_.end()) return false;
        it->second = std::string(v);
        return true;
    }
    std::string operator[](std::string_view k) const {
        auto it = values_.find(k);
        return it == values_.end() ? std::string() : it->second;
    }
    bool has(std::string_view k) const { return values_.find(k) != values_.end(); }
    const std::map<std::string, std::string, std::less<>>& entries() const { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

class IBannerAttach : public plat::Component {
public:
    virtual void setparam(std::string_view k, std::string_view v) = 0;
    virtual void settype(std::string_view s) = 0;
    virtual void setposition(std::string_view a) = 0;
    virtual void build() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual int getheight() = 0;
};

class IInterstitialAttach : public plat::Component {
public:
    virtual void setparam(std::string_view k, std::string_view v) = 0;
    virtual void build() = 0;
    virtual void show() = 0;
};

// Reward contract: after show, exactly one of finish(false) (watched, reward earned),
// finish(true) (closed or skipped without reward) or error (no video could be played).
class IMovieAttach : public plat::Component {
public:
    using Action = std::function<void()>;
    using FinishAction = std::function<void(bool skiped)>;

    virtual void setparam(std::string_view k, std::string_view v) = 0;
    virtual void build() = 0;
    virtual void show() = 0;
    virtual void setOnStart(Action a) = 0;
    virtual void setOnFinish(FinishAction a) = 0;
    virtual void setOnError(Action a) = 0;
    virtual void setSecondInstance(IMovieAttach* secondInstance) = 0;
};

// The name of an ad's scene object: provider[type](slot).
inline std::string adObjectName(std::string_view provider, std::string_view type, std::string_view slot) {
    return std::string(provider) + "[" + std::string(type) + "](" + std::string(slot) + ")";
}

}  // namespace com::quorbel::ad
