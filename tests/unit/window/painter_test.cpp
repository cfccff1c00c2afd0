#include "platform/sdl/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "platform/frontend/letterbox.h"
#include "platform/sdl/picture_cache.h"
#include "tests/unit/window/window_fixture.h"

namespace {

using plat::Color;
using plat::frontend::DrawItem;
using plat::frontend::ScreenRect;

class PainterTest : public windowtest::WindowTest {
protected:
    void paint(const std::vector<DrawItem>& items, bool zones = false) {
        plat::sdl::PictureCache pictures(renderer);
        plat::sdl::Painter painter(renderer, pictures, *texts);
        painter.paint(items, plat::frontend::Letterbox::fit(640, 1136), zones);
        SDL_RenderPresent(renderer);
    }
    static DrawItem ground(Color c) {
        DrawItem g;
        g.kind = DrawItem::Fill;
        g.rect = {0, 0, 640, 1136};
        g.color = c;
        return g;
    }
    static DrawItem label(const std::string& text, ScreenRect r, Color c, int size) {
        DrawItem l;
        l.kind = DrawItem::Label;
        l.rect = r;
        l.color = c;
        l.text = text;
        l.fontSize = size;
        return l;
    }
    // The mean brightness of a small square around a point.
    float around(float x, float y) const {
        float sum = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) sum += brightness(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
        return sum / 49;
    }
};

// The go-stone clue and the lock's marks: a black stone reads dark and a white one light, whether
// the text is light on a dark ground or dark on a light one.
TEST_F(PainterTest, BlackStonesAreDarkAndWhiteStonesLightOnEveryGround) {
    struct Case {
        const char* ground;
        Color back, ink;
    };
    const Case cases[] = {
        {"dark", {0.13f, 0.16f, 0.19f, 1}, {1, 1, 1, 1}},
        {"light", {0.97f, 0.97f, 0.98f, 1}, {0.12f, 0.12f, 0.14f, 1}},
        {"mid grey", {0.33f, 0.35f, 0.38f, 1}, {0.97f, 0.97f, 0.98f, 1}},
    };
    for (const auto& c : cases) {
        // Two full-width stones centred in the box: each 100 points wide.
        const ScreenRect box{120, 400, 400, 200};
        paint({ground(c.back), label("●○", box, c.ink, 100)});
        EXPECT_LT(around(box.cx() - 50, box.cy()), 0.3f) << "the black stone on a " << c.ground << " ground";
        EXPECT_GT(around(box.cx() + 50, box.cy()), 0.75f) << "the white stone on a " << c.ground << " ground";
    }
}

// What is under an ad stand-in is for the people making the game: a player reads 広告 only.
TEST_F(PainterTest, AnAdStandInShowsItsNetworkAndSlotOnlyInTheZoneView) {
    auto banner = [](const std::string& label) {
        DrawItem b;
        b.kind = DrawItem::AdBanner;
        b.rect = {0, 1036, 640, 100};
        b.color = {0.93f, 0.9f, 0.8f, 1};
        b.text = label;
        return b;
    };
    auto shot = [&](const std::string& label, bool zones) {
        paint({ground({0.1f, 0.1f, 0.1f, 1}), banner(label)}, zones);
        std::vector<float> row;
        for (int y = 1040; y < 1130; y += 2)
            for (int x = 0; x < 640; x += 2) row.push_back(brightness(x, y));
        return row;
    };
    const auto nend = shot("nend banner320x50 フッター", false);
    EXPECT_EQ(nend, shot("iron banner320x50 ヘッダー", false));
    EXPECT_GT(std::count_if(nend.begin(), nend.end(), [](float b) { return b < 0.5f; }), 20) << "the banner reads nothing";
    EXPECT_NE(shot("nend banner320x50 フッター", true), shot("iron banner320x50 ヘッダー", true));
}

// The selected cell's frame carries a mark (the console tells the selected item by it); the item
// drawn over the frame covers the badge's corner, and no edge of the badge is left around it.
TEST_F(PainterTest, ABadgeUnderSomethingSolidLeavesNoEdge) {
    DrawItem frame;
    frame.kind = DrawItem::Fill;
    frame.rect = {100, 100, 76, 76};
    frame.color = {1, 0.69f, 0, 1};
    frame.mark = "✔";
    DrawItem item = frame;
    item.rect = {104, 104, 68, 68};
    item.color = {0.2f, 0.3f, 0.8f, 1};
    item.mark.clear();
    paint({ground({0.1f, 0.1f, 0.1f, 1}), frame, item});
    const float border = brightness(101, 140);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{173, 110}, {173, 120}, {160, 102}})
        EXPECT_NEAR(brightness(x, y), border, 0.02f) << "the frame's border at " << x << "," << y;
    // Where nothing covers it, the badge is drawn.
    paint({ground({0.1f, 0.1f, 0.1f, 1}), frame});
    EXPECT_GT(std::abs(brightness(165, 112) - border), 0.05f) << "no badge on the frame alone";
}

}  // namespace
