#include "platform/frontend/draw_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "frontend_fixture.h"
#include "platform/ads/network.h"

namespace frontendtest {
namespace {

using plat::frontend::DrawItem;
using ::testing::ElementsAre;

std::vector<std::string> namesOf(const std::vector<DrawItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.node ? i.node->name() : "(" + i.text + ")");
    return out;
}

class DrawList : public FrontendTest {};

TEST_F(DrawList, PaintsCanvasesBySortingOrderAndNodesInDrawingOrder) {
    load(R"(scene t
node Back
  Canvas sorting=1
  node b1
    Image
node Front
  Canvas sorting=5
  node f1
    Image
node Middle
  Canvas sorting=1
  node m1
    Image
    node m1child
      Image
  node nested
    Canvas sorting=3
    node n1
      Image
  node m2
    Image
)");
    // Equal sorting orders keep scene order; a nested canvas paints in its own turn.
    EXPECT_THAT(namesOf(plat::frontend::collectDrawList(engine)), ElementsAre("b1", "m1", "m1child", "m2", "n1", "f1"));
}

// Nothing of a view waiting wholly off screen is drawn, not even what reaches back onto the
// screen; once any of it is on screen, all of it is.
TEST_F(DrawList, AViewWaitingOffScreenDrawsNothing) {
    load(kTwoViews);
    EXPECT_THAT(namesOf(plat::frontend::collectDrawList(engine)), ElementsAre("a"));
    node("parked")->rect.x = 600;
    EXPECT_THAT(namesOf(plat::frontend::collectDrawList(engine)), ElementsAre("a", "b", "reach"));
}

// A thing that takes no taps now is drawn waiting (dimmed), so a player sees when a tap would do
// nothing: while a step plays, or before it can be used.
TEST_F(DrawList, AThingThatTakesNoTapsNowIsDrawnWaiting) {
    load(R"(scene t
node Canvas
  Canvas
  node live
    Image
    Look caption=扉
    Button
  node off
    Image
    Look caption=右へ
    Button
  node locked
    Image
    Look caption=左へ
    Button interactable=false
  node picture
    Image
    Look caption=棚
)");
    node("off")->getComponent<plat::Button>()->setEnabled(false);
    std::vector<std::string> waiting;
    for (const auto& item : plat::frontend::collectDrawList(engine))
        if (item.waiting) waiting.push_back(item.node->name());
    EXPECT_THAT(waiting, ElementsAre("off", "locked"));
    node("off")->getComponent<plat::Button>()->setEnabled(true);
    for (const auto& item : plat::frontend::collectDrawList(engine)) {
        if (item.node && item.node->name() == "off") {
            EXPECT_FALSE(item.waiting);
        }
    }
}

TEST_F(DrawList, LeavesOutWhatIsNotShown) {
    load(R"(scene t
node Canvas
  Canvas
  node shown
    Image
  node off inactive
    Image
    node under_off
      Image
  node disabled
    Image enabled=false
  node empty_text
    Text
  node zone
    Image color=#ffffff00
    Button
node HiddenCanvas inactive
  Canvas sorting=9
  node in_hidden
    Image
)");
    auto items = plat::frontend::collectDrawList(engine);
    ASSERT_THAT(namesOf(items), ElementsAre("shown", "zone"));
    // An invisible graphic is a tap zone: painted only as an outline, when asked.
    EXPECT_EQ(items[1].kind, DrawItem::TapZone);
    EXPECT_EQ(items[1].text, "zone");
}

TEST_F(DrawList, KindsColoursAndPlacesOfGraphics) {
    const auto dir = std::filesystem::temp_directory_path() / ("draw-list-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Images");
    std::ofstream(dir / "Images/real.png") << "x";
    plat::Resources::current().setAssetsDir(dir.string());
    load(R"(scene t
node Canvas
  Canvas
  node box
    rect 0 -170 360 100
    Image color=#ff000080
  node art
    Image picture=Images/real
  node stand_in
    Image picture=Images/Title/continue color=#ffffff80
  node label
    rect -100 200 200 50
    Text text="Hi\nthere" size=40 color=#00ff00ff
)");
    auto items = plat::frontend::collectDrawList(engine);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(items.size(), 4u);

    EXPECT_EQ(items[0].kind, DrawItem::Fill);
    EXPECT_FLOAT_EQ(items[0].rect.x, 140);
    EXPECT_FLOAT_EQ(items[0].rect.y, 688);
    EXPECT_FLOAT_EQ(items[0].rect.w, 360);
    EXPECT_FLOAT_EQ(items[0].rect.h, 100);
    EXPECT_NEAR(items[0].color.a, 128 / 255.f, 1e-3);

    EXPECT_EQ(items[1].kind, DrawItem::Picture);
    EXPECT_EQ(std::filesystem::path(items[1].file).filename(), "real.png");

    EXPECT_EQ(items[2].kind, DrawItem::Placeholder);
    EXPECT_EQ(items[2].text, "continue");
    const plat::Color calm = plat::frontend::placeholderColor("Images/Title/continue");
    EXPECT_FLOAT_EQ(items[2].color.r, calm.r);
    EXPECT_FLOAT_EQ(items[2].color.g, calm.g);
    EXPECT_NEAR(items[2].color.a, 128 / 255.f, 1e-3);

    EXPECT_EQ(items[3].kind, DrawItem::Label);
    EXPECT_EQ(items[3].text, "Hi\nthere");
    EXPECT_EQ(items[3].fontSize, 40);
    EXPECT_FLOAT_EQ(items[3].rect.x, 120);
    EXPECT_FLOAT_EQ(items[3].rect.y, 343);
}

TEST_F(DrawList, AdOverlaysThenParticlesComeLast) {
    load(R"(scene t
node Canvas
  Canvas
  node bg
    Image
node Effect
  ParticleBurst lifetime=0.5 size=20
)");
    auto network = std::make_shared<plat::ads::Network>();
    engine.setService<plat::ads::Network>(network);
    network->addOverlay({0, "nend", "banner320x50", "title", "nend banner", 160, 1036, 320, 50, false});
    network->addOverlay({0, "iron", "interstitial", "resume", "iron interstitial", 0, 0, 0, 0, true});
    auto* burst = node("Effect")->getComponent<plat::ParticleBurst>();
    burst->position = plat::screenToWorld(plat::Camera{}, {100, 200, 0});
    burst->emit(1);

    auto items = plat::frontend::collectDrawList(engine);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].node->name(), "bg");
    EXPECT_EQ(items[1].kind, DrawItem::AdBanner);
    EXPECT_EQ(items[1].text, "nend banner");
    EXPECT_FLOAT_EQ(items[1].rect.y, 1036);
    EXPECT_EQ(items[2].kind, DrawItem::AdFullScreen);
    EXPECT_FLOAT_EQ(items[2].rect.w, 640);
    EXPECT_FLOAT_EQ(items[2].rect.h, 1136);
    // Opaque: nothing of the screen it covers (a hint it stands before) can be read through it.
    EXPECT_FLOAT_EQ(items[2].color.a, 1);
    EXPECT_FALSE(items[2].movie) << "an interstitial closes at a tap, with nothing lost";
    EXPECT_EQ(items[3].kind, DrawItem::Particle);
    EXPECT_FLOAT_EQ(items[3].rect.cx(), 100);
    EXPECT_FLOAT_EQ(items[3].rect.cy(), 200);

    // The particle is gone once its lifetime has passed.
    engine.runSeconds(0.6);
    EXPECT_EQ(plat::frontend::collectDrawList(engine).back().kind, DrawItem::AdFullScreen);

    // A video is told apart: it ends by itself, and a tap that stops it gives up its reward.
    network->addOverlay(plat::ads::Overlay::covering("nend", "movie", "spot 104", "nend movie spot 104"));
    EXPECT_TRUE(plat::frontend::collectDrawList(engine).back().movie);
}

TEST_F(DrawList, ThingsWithoutArtShowTheirLookAndAStatePictureSaysItsState) {
    load(R"(scene t
look Images/drawer_open caption="引き出し（開いている）" color=#204060
node Canvas
  Canvas
  node drawer
    rect 0 0 100 100
    Look caption=引き出し icon=🗄️ mark=▲
    Image picture=Images/drawer_closed
    Button
    Text text=inner
  node zone
    rect 0 200 100 100
    Look caption=窓 icon=🪟
    Image color=#ffffff00
    Button
  node plain
    rect 0 -200 100 100
    Image picture=Images/plain
)");
    auto items = plat::frontend::collectDrawList(engine);
    ASSERT_EQ(items.size(), 4u);
    // The node's own look, on its image only: the text of the same node carries none.
    EXPECT_EQ(items[0].kind, DrawItem::Placeholder);
    EXPECT_EQ(items[0].caption, "引き出し");
    EXPECT_EQ(items[0].icon, "🗄️");
    EXPECT_EQ(items[0].mark, "▲");
    EXPECT_TRUE(items[0].tappable);
    EXPECT_EQ(items[0].color, plat::frontend::placeholderColor("Images/drawer_closed"));
    EXPECT_EQ(items[1].kind, DrawItem::Label);
    EXPECT_EQ(items[1].caption, "");
    // An invisible zone keeps its look: it is the thing where there is no picture.
    EXPECT_EQ(items[2].kind, DrawItem::TapZone);
    EXPECT_EQ(items[2].caption, "窓");
    EXPECT_EQ(items[3].caption, "");
    EXPECT_FALSE(items[3].tappable);

    // Opened: the picture's look wins over the node's where it speaks, and colours the box.
    node("drawer")->getComponent<plat::Image>()->sprite = plat::Sprite{"Images/drawer_open", 100, 100, true};
    items = plat::frontend::collectDrawList(engine);
    EXPECT_EQ(items[0].caption, "引き出し（開いている）");
    EXPECT_EQ(items[0].icon, "🗄️");
    EXPECT_NEAR(items[0].color.r, 0x20 / 255.f, 1e-4);
    EXPECT_NEAR(items[0].color.b, 0x60 / 255.f, 1e-4);
}

TEST_F(DrawList, AMaskIsAWindowOntoItsChildrenForDrawingAndForTaps) {
    load(R"(scene t
node Canvas
  Canvas
  node window
    rect 0 0 200 100
    Mask
    node strip
      rect 150 0 600 100
      node inside
        rect -250 0 80 80
        Image
        Button
      node cut
        rect -80 0 80 80
        Image
        Button
  node outside
    rect 0 300 80 80
    Image
)");
    auto items = plat::frontend::collectDrawList(engine);
    ASSERT_THAT(namesOf(items), ElementsAre("inside", "cut", "outside"));
    // The window is screen x 220 to 420; "cut" lies at 360 to 440, half behind its edge.
    for (int i : {0, 1}) {
        ASSERT_TRUE(items[i].clip) << i;
        EXPECT_FLOAT_EQ(items[i].clip->x, 220);
        EXPECT_FLOAT_EQ(items[i].clip->w, 200);
    }
    EXPECT_FALSE(items[2].clip);
    auto button = [&](float x) {
        const plat::HitResult h = engine.hitTest({x, 568});
        return h.button ? h.button->node().name() : std::string("(none)");
    };
    EXPECT_EQ(button(250), "inside");
    EXPECT_EQ(button(400), "cut");
    EXPECT_EQ(button(430), "(none)") << "the part of a child behind the window takes no taps";
}

TEST(PlaceholderColor, CalmStableAndDifferentPerPath) {
    const char* paths[] = {"Images/Title/newgame", "Images/Title/continue", "Images/Title/bg", "a", ""};
    std::vector<plat::Color> seen;
    for (const char* p : paths) {
        const plat::Color c = plat::frontend::placeholderColor(p);
        EXPECT_EQ(c, plat::frontend::placeholderColor(p)) << p;
        for (float ch : {c.r, c.g, c.b}) {
            EXPECT_GE(ch, 0.45f) << p;
            EXPECT_LE(ch, 0.8f) << p;
        }
        EXPECT_EQ(c.a, 1);
        for (const auto& other : seen) EXPECT_NE(c, other) << p;
        seen.push_back(c);
    }
}

TEST(PictureLabel, LastComponentOfThePath) {
    struct Case {
        const char* path;
        const char* label;
    };
    const Case cases[] = {
        {"Images/Title/continue", "continue"}, {"bg", "bg"}, {"Images/Stage/", "Stage"}, {"", ""}, {"画像/タイトル/続き", "続き"}};
    for (const auto& c : cases) EXPECT_EQ(plat::frontend::pictureLabel(c.path), c.label) << c.path;
}

}  // namespace
}  // namespace frontendtest
