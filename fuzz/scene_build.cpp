// Scene files: whatever the reader accepts prints back to a text that reads to the same scene,
// and the scene builds with every component the game registers, runs a few frames and takes a
// player's taps on its first buttons, each problem a log line.
#include <charconv>
#include <cmath>
#include <string>

#include "app/app.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_world.h"
#include "platform/core/scene_file.h"
#include "platform/core/ui.h"

namespace {

using plat::NodeDesc;
using plat::SceneDesc;

// Puts the word in quotes so that it stays one word on one line: quotes and backslashes get a
// backslash before them, and a line break becomes a backslash and the letter n. For example a"b
// comes out as "a\"b".
std::string quoted(std::string_view word) {
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out + "\"";
}

// Without a precision, to_chars writes the shortest text that reads back to the very same float,
// which lets the round trip compare values exactly. 64 characters are ample for that form.
std::string number(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

void print(const NodeDesc& d, int depth, std::string& out) {
    const std::string indent(2 * static_cast<size_t>(depth), ' ');
    out += indent + "node " + quoted(d.name) + (d.active ? "" : " inactive") + "\n";
    if (d.rect) {
        const plat::Rect& r = *d.rect;
        out += indent + "  rect ";
        // A stretched rect is written with its size alone, so its x and y survive only as whatever
        // the reader fills in for such a rect, and same() still compares them.
        if (r.stretch) out += "stretch " + number(r.w) + " " + number(r.h) + "\n";
        else out += number(r.x) + " " + number(r.y) + " " + number(r.w) + " " + number(r.h) + "\n";
    }
    for (const auto& c : d.components) {
        out += indent + "  " + quoted(c.type);
        // Key and value are quoted together as one word, so spaces or quotes inside a value don't
        // split it.
        for (const auto& [k, v] : c.fields) out += " " + quoted(k + "=" + v);
        out += "\n";
    }
    // A child at depth 1 is indented by two spaces, the same as its parent's rect and component
    // lines; the leading word "node" tells them apart.
    for (const auto& child : d.children) print(child, depth + 1, out);
}

std::string print(const SceneDesc& s) {
    std::string out = "scene " + quoted(s.path);
    if (s.build) out += " build=" + std::to_string(*s.build);
    const auto& l = s.layout;
    out += " layout=" + number(l.x) + "," + number(l.y) + "," + number(l.w) + "," + number(l.h) + "\n";
    for (const auto& r : s.roots) print(r, 0, out);
    return out;
}

// NaN differs from itself under ==, so without the first test a scene holding one would seem
// changed by the round trip.
bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

bool same(const NodeDesc& a, const NodeDesc& b) {
    if (a.name != b.name || a.active != b.active || a.rect.has_value() != b.rect.has_value()) return false;
    if (a.rect && !(same(a.rect->x, b.rect->x) && same(a.rect->y, b.rect->y) && same(a.rect->w, b.rect->w) &&
                    same(a.rect->h, b.rect->h) && a.rect->stretch == b.rect->stretch))
        return false;
    // Equal sizes are settled here so that the loops below can index both sides with one counter.
    if (a.components.size() != b.components.size() || a.children.size() != b.children.size()) return false;
    for (size_t i = 0; i < a.components.size(); ++i)
        if (a.components[i].type != b.components[i].type || a.components[i].fields != b.components[i].fields)
            return false;
    for (size_t i = 0; i < a.children.size(); ++i)
        if (!same(a.children[i], b.children[i])) return false;
    return true;
}

bool same(const SceneDesc& a, const SceneDesc& b) {
    const auto& la = a.layout;
    const auto& lb = b.layout;
    if (a.path != b.path || a.build != b.build || a.roots.size() != b.roots.size()) return false;
    if (!(same(la.x, lb.x) && same(la.y, lb.y) && same(la.w, lb.w) && same(la.h, lb.h))) return false;
    for (size_t i = 0; i < a.roots.size(); ++i)
        if (!same(a.roots[i], b.roots[i])) return false;
    return true;
}

}  // namespace

// libFuzzer calls this once before the first input, so the components are registered once for the
// whole process.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    porumea::productParts().registerComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string text(porumea::fuzz::text(data, size));
    const plat::ParseResult parsed = plat::parseSceneText(text, "fuzz.scene");
    FUZZ_CHECK((parsed.scene == nullptr) == !parsed.errors.empty(), "a scene or its errors, never both");
    if (!parsed.scene) return 0;

    const std::string printed = print(*parsed.scene);
    const plat::ParseResult again = plat::parseSceneText(printed, "printed.scene");
    // Shows the printed text and the reader's first complaint before the check below stops the
    // run.
    if (!again.scene) std::fprintf(stderr, "%s\n%s\n", printed.c_str(), again.errors.front().c_str());
    FUZZ_CHECK(again.scene, "a printed scene reads back");
    FUZZ_CHECK(same(*parsed.scene, *again.scene), "a printed scene reads back the same");

    porumea::fuzz::World world;
    // Each request gets a 404 from this handler, so a scene that asks for something over HTTP
    // meets a fixed answer.
    world.http->setHandler([](const std::string&) { return plat::HttpResult::response(404); });
    world.engine.scenes().addSceneText(text, "fuzz.scene");
    if (!world.engine.scenes().loadNow(parsed.scene->path, false)) return 0;
    world.engine.runFrames(4);

    // A player's taps on the first buttons, each followed by a frame; a tap may remove others.
    std::vector<plat::Weak<plat::Node>> buttons;
    // The buttons are gathered before the first tap, because a tap may change the tree this walk
    // goes through. At most eight are kept, which bounds the length of a run.
    world.engine.scenes().forEachNode(
        [&](plat::Node& n) {
            if (buttons.size() < 8 && n.getComponent<plat::Button>()) buttons.emplace_back(&n);
        },
        false);
    for (const auto& b : buttons) {
        plat::Node* n = b.get();
        if (!n) continue;
        // The box is read just before the tap, since earlier taps and frames may have moved the
        // button.
        const plat::Box box = n->worldBox();
        world.engine.tapNow(plat::Engine::toScreen(box.cx(), box.cy()));
        world.engine.runFrames(1);
    }
    return 0;
}
