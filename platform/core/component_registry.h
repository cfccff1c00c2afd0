#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/node.h"
#include "platform/core/scene_file.h"

namespace plat {

// Creates components by the type name that scene data uses.
class ComponentRegistry {
public:
    // How the scene loader places a node that the data gives no rect: a view panel waits
    // off screen; a zone gets its own cell of its view's layout area.
    enum class LayoutRole { None, View };

    using Factory = ComponentFactory;
    // A pass over each root that a scene load builds, after layout and before the creation
    // hooks, so data-wide rules need not be repeated on every node.
    using PostBuild = std::function<void(Node& root)>;
    static ComponentRegistry& instance();

    void add(std::string type, Factory f) {
        factories_[std::move(type)] = std::move(f);
        ++version_;
    }
    template <class T>
    void add(std::string type) {
        add(std::move(type), [] { return std::make_unique<T>(); });
    }
    std::unique_ptr<Component> create(std::string_view type) const;
    bool has(std::string_view type) const { return factories_.find(type) != factories_.end(); }

    void setLayoutRole(std::string type, LayoutRole role) {
        roles_[std::move(type)] = role;
        ++version_;
    }
    LayoutRole layoutRole(std::string_view type) const {
        auto it = roles_.find(type);
        return it == roles_.end() ? LayoutRole::None : it->second;
    }

    // The factory and role of the description's type, noted in it for the builds to come.
    const ComponentDesc::Resolved& resolve(const ComponentDesc& d) const {
        if (d.resolved.version != version_ || !d.resolved.factory) {
            auto it = factories_.find(d.type);
            d.resolved = {it == factories_.end() ? nullptr : &it->second, layoutRole(d.type) == LayoutRole::View, version_};
        }
        return d.resolved;
    }
    // Changes with every type or role added; starts above a description's zero.
    unsigned long long version() const { return version_; }

    // One pass per key; setting a key again replaces its pass.
    void setPostBuild(std::string key, PostBuild pass) { postBuilds_[std::move(key)] = std::move(pass); }
    const std::map<std::string, PostBuild, std::less<>>& postBuilds() const { return postBuilds_; }

private:
    // Looked up for every component of every scene load.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using ByName = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;
    ByName<Factory> factories_;
    std::map<std::string, PostBuild, std::less<>> postBuilds_;
    ByName<LayoutRole> roles_;
    unsigned long long version_ = 1;
};

}  // namespace plat
