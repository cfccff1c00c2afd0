#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/scene_file.h"

// What a scene file says of each node at load, for tests that hold scene data against code.
namespace porumea::test {

struct Loaded {
    bool shown = true;
    bool tappable = true;
    bool button = false;
    bool view = false;
    bool raycast = false;
    bool picture = false;  // a scene object that shows an image and takes no taps
    std::optional<plat::Rect> rect;
    std::string parentView;
    int order = 0;  // drawing order: later draws on top
};

struct SceneNodes {
    std::map<std::string, Loaded> nodes;
    std::set<std::string> duplicates;
    std::vector<std::string> errors;

    const Loaded* at(const std::string& name) const {
        auto it = nodes.find(name);
        return it == nodes.end() ? nullptr : &it->second;
    }

    // Every node of the scene file, by name; parse errors in `errors`.
    static SceneNodes load(const std::string& path);

    void collect(const plat::NodeDesc& n, std::string view) {
        Loaded l;
        bool raycastSet = false, sceneObject = false, image = false;
        for (const auto& c : n.components) {
            sceneObject = sceneObject || c.type == "SceneObject";
            image = image || c.type == "Image";
            if (c.type == "Button") l.button = true;
            if (c.type == "GameView") l.view = true;
            for (const auto& [k, v] : c.fields) {
                if (c.type == "SceneObject" && k == "表示可") l.shown = v != "false";
                if (c.type == "SceneObject" && k == "タップ可") l.tappable = v != "false";
                if ((c.type == "Image" || c.type == "Text") && k == "raycast") {
                    raycastSet = true;
                    l.raycast = l.raycast || v == "true";
                }
            }
        }
        if (!raycastSet) l.raycast = l.button;
        l.picture = sceneObject && image && !l.button && !l.view;
        l.rect = n.rect;
        l.parentView = view;
        l.order = static_cast<int>(nodes.size());
        if (l.view) view = n.name;
        if (nodes.count(n.name)) duplicates.insert(n.name);
        nodes[n.name] = l;
        for (const auto& ch : n.children) collect(ch, view);
    }
};

inline SceneNodes SceneNodes::load(const std::string& path) {
    SceneNodes s;
    auto parsed = plat::parseSceneFile(path);
    s.errors = parsed.errors;
    if (parsed.scene)
        for (const auto& root : parsed.scene->roots) s.collect(root, "");
    return s;
}

}  // namespace porumea::test
