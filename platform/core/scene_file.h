#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/appearance.h"
#include "platform/core/node.h"

namespace plat {

// A scene file, parsed once and instantiated at every load.
//
//   scene MyGameAsset/Scene/gamefront  build=3  layout=20,160,600,720
//   node Canvas
//     Canvas sorting=10
//     node 透明_close
//       rect 0 -400 200 100          (x y w h, anchored at the parent's centre, y up)
//       Image picture=Images/close color=#ffffff00
//       Button
//     node bg
//       rect stretch                 (or: rect stretch DW DH)
//
// Children and component lines are indented two spaces deeper than their node. Values with
// spaces are quoted; \" \\ and \n are escapes inside quotes.
//
// What a player sees where there is no art (frontends draw the icon with the caption under it,
// in the colour's box; the console lists the caption; internal names show only in the zone view):
//
//   look Images/Stage/st0/drawer_open  caption="開いた引き出し" icon=🗄️ color=#8a6a4a
//   node drawer
//     Look caption=引き出し icon=🗄️ mark=▲
//
//   caption  a few words in the player's language saying what the thing shows, as its art would
//            ("開いた金庫"), not the name of a state ("金庫（開いている）")
//   icon     one emoji, drawn from the colour emoji font
//   color    #rrggbb or #rrggbbaa: the box behind the icon, in place of the picture's own colour
//   mark     a short word or glyph a thing shares with what belongs with it (a clue and its lock)
//
// A `look` line (unindented, anywhere after the header) gives a picture path its look, for every
// image that shows that picture, whichever scene it is in; a `Look` component gives its node one.
// Where both speak, the picture's look wins, so a picture of a thing in another state reads as
// what it shows.
using ComponentFactory = std::function<std::unique_ptr<Component>()>;

struct ComponentDesc {
    std::string type;
    std::vector<std::pair<std::string, std::string>> fields;
    int line = 0;
    // What the component registry knows of the type, noted by the first build of a kept scene
    // so later loads do not look it up again; good while the registry's version stays.
    struct Resolved {
        const ComponentFactory* factory = nullptr;
        bool view = false;
        unsigned long long version = 0;
    };
    mutable Resolved resolved;
};

struct NodeDesc {
    std::string name;
    bool active = true;
    std::optional<Rect> rect;
    std::vector<ComponentDesc> components;
    std::vector<NodeDesc> children;
    int line = 0;
};

struct LayoutArea {
    float x = 20, y = 160, w = 600, h = 720;  // top-left origin within a view, y down
};

// What a picture shows where there is no art for it (see the look line above).
struct LookDesc {
    std::string picture;
    Appearance look;
    int line = 0;
};

struct SceneDesc {
    std::string file;
    std::string path;  // e.g. "MyGameAsset/Scene/gameenv"
    std::optional<int> build;
    LayoutArea layout;
    std::vector<NodeDesc> roots;
    std::vector<LookDesc> looks;
};

struct ParseResult {
    std::shared_ptr<SceneDesc> scene;
    std::vector<std::string> errors;  // "file:line: message"
};

ParseResult parseSceneText(const std::string& text, const std::string& file);
ParseResult parseSceneFile(const std::string& file);
// The file's "scene" line alone: its path, build number and layout, without its nodes or looks;
// the errors of the lines up to it.
ParseResult parseSceneHeader(const std::string& file);

// Splits a line into words, honouring double quotes (which may start after "key=").
bool splitWords(const std::string& line, std::vector<std::string>& out, std::string& error);

}  // namespace plat
