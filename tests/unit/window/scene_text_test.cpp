// Every text, caption, mark and icon of every scene, drawn by the window's text code with the fonts
// the game finds: no character is missing, and a caption or mark fits the box it is drawn in.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/scene_file.h"
#include "platform/frontend/draw_list.h"
#include "platform/frontend/letterbox.h"
#include "platform/sdl/font_finder.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/picture_cache.h"
#include "platform/sdl/text_cache.h"
#include "tests/unit/window/window_fixture.h"

namespace {

namespace fs = std::filesystem;
using plat::frontend::ScreenRect;
using plat::sdl::TextCache;

// The first field with the key wins. A missing field and an empty one both come back as "", so
// callers can only ask whether there is something to show.
std::string field(const plat::ComponentDesc& c, const std::string& key) {
    for (const auto& [k, v] : c.fields)
        if (k == key) return v;
    return "";
}

// Returns the first component of the type, or nullptr. The pointer leads into the node's own list,
// so it holds only while the scene description lives.
const plat::ComponentDesc* component(const plat::NodeDesc& n, const std::string& type) {
    for (const auto& c : n.components)
        if (c.type == type) return &c;
    return nullptr;
}

// A thing of a scene that shows a look, and the box it is shown in where the scene fixes it.
struct Shown {
    // Starts with the file name and a colon; failure messages print it, and the wide button test
    // cuts the file name out of it.
    std::string where;
    plat::Appearance look;
    // Empty where the place is not known from the scene file. Such a thing still has its glyphs
    // checked but is skipped by the tests that measure.
    std::optional<ScreenRect> box;
};

struct SceneTexts {
    std::vector<std::pair<std::string, std::string>> texts;  // where, text
    std::vector<Shown> things;
};

// The rect of a node on the screen from its own and its parents' rects (centre offsets, y up).
std::optional<ScreenRect> placed(const plat::NodeDesc& n, const std::optional<ScreenRect>& parent) {
    if (!n.rect) {
        // A view without a rect fills the screen; elsewhere the loader lays things out.
        if (!parent || component(n, "GameView")) return ScreenRect{0, 0, 640, 1136};
        // An unknown box also leaves children that have a rect of their own without one, through
        // the parent check below.
        return std::nullopt;
    }
    if (!parent) return std::nullopt;
    // For a stretched node w and h are added to the parent's size, and x and y are not used. In a
    // 640 by 1136 parent, w = -40 gives x = 0 + 20 = 20 and a width of 600.
    if (n.rect->stretch)
        return ScreenRect{parent->x - n.rect->w / 2, parent->y - n.rect->h / 2, parent->w + n.rect->w,
                          parent->h + n.rect->h};
    // The scene counts y upwards and the screen downwards, hence the minus. Under a full-screen
    // parent with its centre at 320,568, a 200 by 50 node at offset 0,100 has its centre at
    // 320,468 and its corner at 220,443.
    const float cx = parent->cx() + n.rect->x, cy = parent->cy() - n.rect->y;
    return ScreenRect{cx - n.rect->w / 2, cy - n.rect->h / 2, n.rect->w, n.rect->h};
}

// Visits a node before its children, because each child's box is worked out from its parent's. The
// picture looks must already be complete, since a node may show a picture whose look line stands
// in another scene.
void walk(const plat::NodeDesc& n, const std::string& file, const std::optional<ScreenRect>& parent,
          const std::map<std::string, plat::Appearance>& pictureLooks, SceneTexts& out) {
    const std::string where = file + ":" + std::to_string(n.line) + " " + n.name;
    const auto box = placed(n, parent);
    if (const auto* t = component(n, "Text"); t && !field(*t, "text").empty()) out.texts.push_back({where, field(*t, "text")});
    plat::Appearance look;
    if (const auto* l = component(n, "Look")) {
        look.caption = field(*l, "caption");
        look.icon = field(*l, "icon");
        look.mark = field(*l, "mark");
    }
    // An image without a look line for its picture keeps just what its own Look component gave.
    if (const auto* image = component(n, "Image"))
        if (auto it = pictureLooks.find(field(*image, "picture")); it != pictureLooks.end()) look.overlay(it->second);
    if (!look.caption.empty() || !look.icon.empty() || !look.mark.empty()) out.things.push_back({where, look, box});
    for (const auto& child : n.children) walk(child, file, box, pictureLooks, out);
}

// Works in three passes: parse every scene, gather the look lines of all of them, then walk the
// nodes. Walking a scene before the last look line is gathered would miss captions given in a
// later file.
SceneTexts everySceneText() {
    std::vector<std::shared_ptr<plat::SceneDesc>> scenes;
    for (const auto& entry : fs::directory_iterator(fs::path(PORUMEA_SOURCE_DIR) / "scenes")) {
        if (entry.path().extension() != ".scene") continue;
        auto parsed = plat::parseSceneFile(entry.path().string());
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(parsed.errors.empty()) << entry.path() << ": " << parsed.errors.front();
        if (parsed.scene) scenes.push_back(parsed.scene);
    }
    // A look line speaks for its picture in every scene.
    std::map<std::string, plat::Appearance> pictureLooks;
    SceneTexts out;
    for (const auto& s : scenes)
        for (const auto& l : s->looks) {
            // The first look line for a picture creates its entry; later ones are laid over it.
            pictureLooks[l.picture].overlay(l.look);
            // An item's picture is shown in an item cell.
            const bool item = l.picture.find("/itm_") != std::string::npos;
            // The item box is 68 points square and centred across the screen: 286 + 34 = 320, half
            // of 640. Other pictures get no box here; their size is known only at the nodes that
            // show them.
            out.things.push_back({fs::path(s->file).filename().string() + ":" + std::to_string(l.line) + " " + l.picture,
                                  l.look, item ? std::optional<ScreenRect>(ScreenRect{286, 960, 68, 68}) : std::nullopt});
        }
    for (const auto& s : scenes)
        for (const auto& root : s->roots) walk(root, fs::path(s->file).filename().string(), std::nullopt, pictureLooks, out);
    return out;
}

// The scenes are read once for the whole suite, as every test uses the same texts and none changes
// them. The pointer is static because the suite's set-up and tear-down are static functions.
class SceneTextTest : public windowtest::WindowTest {
protected:
    static void SetUpTestSuite() { scene_ = new SceneTexts(everySceneText()); }
    static void TearDownTestSuite() { delete scene_; }
    static SceneTexts* scene_;
};
SceneTexts* SceneTextTest::scene_ = nullptr;

TEST_F(SceneTextTest, EveryCharacterOfEveryTextCaptionMarkAndIconHasAGlyph) {
    std::vector<std::pair<std::string, std::string>> words = scene_->texts;
    std::vector<std::pair<std::string, std::string>> icons;
    for (const auto& t : scene_->things) {
        for (const auto* w : {&t.look.caption, &t.look.mark})
            if (!w->empty()) words.push_back({t.where, *w});
        if (!t.look.icon.empty()) icons.push_back({t.where, t.look.icon});
    }
    // Without this, an empty scene list would let the loops below pass with nothing checked.
    ASSERT_GT(words.size(), 100u) << "the scenes were not read";
    std::set<std::string> seen;
    for (const auto& [where, text] : words) {
        // Each different string is drawn once, so a failure names only the first place that uses
        // it.
        if (!seen.insert(text).second) continue;
        // Both values of the dark flag are tried, as a text may be drawn either way.
        for (const bool dark : {true, false}) {
            const TextCache::Rendered r = texts->get(text, 28, 560, {TextCache::Face::Game, dark});
            EXPECT_EQ(r.missing, 0) << where << ": \"" << text << "\" has characters no font has";
            EXPECT_FALSE(r.empty()) << where << ": \"" << text << "\" draws nothing";
        }
        texts->endFrame();
    }
    for (const auto& [where, icon] : icons) {
        if (!seen.insert(icon).second) continue;
        const TextCache::Rendered r = texts->icon(icon, true);
        EXPECT_EQ(r.missing, 0) << where << ": the icon " << icon << " is in no font";
        EXPECT_FALSE(r.empty()) << where << ": the icon " << icon << " draws nothing";
    }
}

bool within(const ScreenRect& inner, const ScreenRect& outer) {
    // Half a point of tolerance on each side: in a box from 100 to 150, a drawing from 99.5 to
    // 150.5 still counts as inside.
    constexpr float slack = 0.5f;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

// For failure messages only. The numbers lose their fractions, so a box may print as fitting when
// it misses by less than a point.
std::string str(const ScreenRect& r) {
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h));
}

// A thing as the draw list gives it without art: a box of its colour with its look.
plat::frontend::DrawItem drawnAs(const Shown& t) {
    plat::frontend::DrawItem item;
    item.kind = plat::frontend::DrawItem::Fill;
    // The box must be set; both callers skip things without one before they come here.
    item.rect = *t.box;
    item.color = t.look.color.value_or(plat::Color{0.3f, 0.3f, 0.35f, 1});
    item.icon = t.look.icon;
    item.caption = t.look.caption;
    item.mark = t.look.mark;
    return item;
}

TEST_F(SceneTextTest, CaptionsAndMarksFitTheBoxesTheyAreDrawnIn) {
    plat::sdl::PictureCache pictures(renderer);
    plat::sdl::Painter painter(renderer, pictures, *texts);
    const auto box = plat::frontend::Letterbox::fit(640, 1136);
    const ScreenRect screen{0, 0, 640, 1136};
    int checked = 0;
    for (const auto& t : scene_->things) {
        // Off the screen (an item cell of another page) nothing is drawn.
        if (!t.box || t.box->w < 8 || t.box->h < 8 || !t.box->intersectsScreen()) continue;
        const plat::frontend::DrawItem item = drawnAs(t);
        const auto l = painter.lookLayout(item, box);
        const ScreenRect shown = {t.box->x, t.box->y, t.box->w, t.box->h};
        if (!item.caption.empty()) {
            // The caption is centred in its caption box, so the drawn rect is found from the
            // centre and the laid-out size. Dividing by 2.f keeps the half point of an odd size:
            // 61 wide starts 30.5 left of the centre.
            const ScreenRect drawn{l.captionBox.cx() - l.caption.w / 2.f, l.captionBox.cy() - l.caption.h / 2.f,
                                   static_cast<float>(l.caption.w), static_cast<float>(l.caption.h)};
            EXPECT_TRUE(l.caption.fits && within(drawn, shown))
                << t.where << ": the caption \"" << item.caption << "\" is " << l.caption.w << "x" << l.caption.h
                << " in a box of " << str(shown);
        }
        if (!item.mark.empty()) {
            // The badge is held to the screen as well, because a thing that only partly lies on
            // the screen passes the filter above.
            EXPECT_TRUE(l.mark.fits && within(l.badge, shown) && within(l.badge, screen))
                << t.where << ": the mark \"" << item.mark << "\"'s badge " << str(l.badge) << " leaves " << str(shown);
        }
        // Counts each thing that was laid out, even one with an icon alone.
        ++checked;
        texts->endFrame();
    }
    EXPECT_GT(checked, 100) << "few things have a box of their own";
}

// Wide buttons side by side ("はい", "いいえ") set their captions at one size.
TEST_F(SceneTextTest, WideButtonsInARowSetTheirCaptionsAlike) {
    plat::sdl::PictureCache pictures(renderer);
    plat::sdl::Painter painter(renderer, pictures, *texts);
    const auto box = plat::frontend::Letterbox::fit(640, 1136);
    struct Laid {
        std::string where;
        ScreenRect rect;
        // The caption's laid-out height, which stands for its type size in the comparison.
        int h;
    };
    std::vector<Laid> wide;
    for (const auto& t : scene_->things) {
        // Wide means at least about 2.2 times as wide as high: 240 by 100 is taken, 200 by 100 is
        // not. Only things with both an icon and a caption count.
        if (!t.box || t.look.icon.empty() || t.look.caption.empty() || t.box->w < 2.2f * t.box->h) continue;
        wide.push_back({t.where, *t.box, painter.lookLayout(drawnAs(t), box).caption.h});
        texts->endFrame();
    }
    int pairs = 0;
    for (size_t i = 0; i < wide.size(); ++i)
        for (size_t j = i + 1; j < wide.size(); ++j) {
            const auto &a = wide[i], &b = wide[j];
            const auto file = [](const std::string& w) { return w.substr(0, w.find(':')); };
            // A row is two boxes of the same file with exactly equal y, width and height. The view
            // is not compared, so equal buttons in different views of one scene must agree too.
            if (file(a.where) != file(b.where) || a.rect.y != b.rect.y || a.rect.w != b.rect.w || a.rect.h != b.rect.h)
                continue;
            ++pairs;
            EXPECT_EQ(a.h, b.h) << a.where << " and " << b.where << " set their captions at different sizes";
        }
    // If no pair is found the loop has compared nothing, and the test must not pass on that.
    EXPECT_GT(pairs, 0) << "no wide buttons side by side";
}

}  // namespace
