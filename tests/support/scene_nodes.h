#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene_file.h"

// What a scene file says of each node at load, for tests that hold scene data against code.
namespace porumea::test {

// A caption's words as a player reads them: a word joiner only keeps a line from breaking.
inline std::string withoutWordJoiners(std::string words) {
    constexpr std::string_view kWordJoiner = "\u2060";
    for (std::size_t at; (at = words.find(kWordJoiner)) != std::string::npos;) words.erase(at, kWordJoiner.size());
    return words;
}

struct Loaded {
    bool shown = true;
    bool tappable = true;
    bool button = false;
    bool view = false;
    bool raycast = false;
    bool picture = false;  // a scene object that shows an image and takes no taps
    bool clear = false;    // its image is of a colour that draws nothing (a tap zone only)
    std::optional<plat::Rect> rect;
    std::string parentView;
    std::string parent;  // the node it is a child of
    int order = 0;  // drawing order: later draws on top
    // Where it is drawn while its view is on screen, as the engine places it (y up, the screen's
    // centre at 0 0); a view is the screen.
    plat::Box box;
    std::string caption, icon, mark;  // its Look component's
    std::string text;                 // its Text component's
    std::string picturePath;          // its Image's picture
};

struct SceneNodes {
    std::map<std::string, Loaded> nodes;
    std::set<std::string> duplicates;
    std::vector<std::string> errors;
    std::map<std::string, plat::Appearance> looks;  // the scene's look lines, by picture path

    const Loaded* at(const std::string& name) const {
        auto it = nodes.find(name);
        return it == nodes.end() ? nullptr : &it->second;
    }

    // Every node of the scene file, by name; parse errors in `errors`.
    static SceneNodes load(const std::string& path);

    void collect(const plat::NodeDesc& n, std::string view, const plat::Box& parentBox = kScreen,
                 const std::string& parent = "") {
        Loaded l;
        bool raycastSet = false, sceneObject = false, image = false;
        for (const auto& c : n.components) {
            sceneObject = sceneObject || c.type == "SceneObject";
            image = image || c.type == "Image";
            if (c.type == "Button") l.button = true;
            if (c.type == "GameView") l.view = true;
            for (const auto& [k, v] : c.fields) {
                if (c.type == "Look" && k == "caption") l.caption = v;
                if (c.type == "Look" && k == "icon") l.icon = v;
                if (c.type == "Look" && k == "mark") l.mark = v;
                if (c.type == "Text" && k == "text") l.text = v;
                if (c.type == "Image" && k == "picture") l.picturePath = v;
                if (c.type == "Image" && k == "color") l.clear = v.size() == 9 && v.ends_with("00");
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
        l.parent = parent;
        l.order = static_cast<int>(nodes.size());
        if (l.view) view = n.name;
        l.box = l.view || parent.empty() ? kScreen : boxIn(parentBox, n.rect.value_or(plat::Rect{}));
        if (nodes.count(n.name)) duplicates.insert(n.name);
        nodes[n.name] = l;
        for (const auto& ch : n.children) collect(ch, view, l.box, n.name);
    }

    static constexpr plat::Box kScreen{-320, -568, 640, 1136};

    // As the engine places a node in its parent: anchored at the parent's centre, y up.
    static plat::Box boxIn(const plat::Box& p, const plat::Rect& r) {
        const float w = r.stretch ? p.width + r.w : r.w, h = r.stretch ? p.height + r.h : r.h;
        return {p.cx() + r.x - w / 2, p.cy() + r.y - h / 2, w, h};
    }
};

inline SceneNodes SceneNodes::load(const std::string& path) {
    SceneNodes s;
    auto parsed = plat::parseSceneFile(path);
    s.errors = parsed.errors;
    if (!parsed.scene) return s;
    for (const auto& root : parsed.scene->roots) s.collect(root, "");
    for (const auto& l : parsed.scene->looks) s.looks[l.picture] = l.look;
    return s;
}

}  // namespace porumea::test
