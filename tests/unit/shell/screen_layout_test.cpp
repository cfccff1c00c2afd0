#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frontend/draw_list.h"
#include "shell_world.h"

namespace shelltest {
namespace {

using plat::frontend::DrawItem;
using plat::frontend::ScreenRect;

// The distance between two lines of the game's text font: about twice its size.
constexpr float kLinePitch = 2.0f;

// How many lines the window breaks a text into at a width: each paragraph on lines of its own,
// half-width characters half as wide, and a character of slack a line for the rule that keeps
// punctuation off the start of a line.
int lineCount(const std::string& text, float size, float width) {
    const float room = width - size;
    int lines = 0;
    float run = 0;
    auto endParagraph = [&] {
        lines += std::max(1, static_cast<int>(std::ceil(run / room)));
        run = 0;
    };
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (c == '\n') endParagraph();
        else run += c < 0x80 ? size / 2 : size;
        i += len;
    }
    endParagraph();
    return lines;
}

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string describe(const ScreenRect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
    return s.str();
}

bool within(const plat::Node* n, std::string_view root) {
    for (; n; n = n->parent())
        if (n->name() == root) return true;
    return false;
}

bool related(const plat::Node* a, const plat::Node* b) {
    for (const plat::Node* n = a; n; n = n->parent())
        if (n == b) return true;
    for (const plat::Node* n = b; n; n = n->parent())
        if (n == a) return true;
    return false;
}

// A text or a button a player sees, where the window draws it.
struct Thing {
    std::string name;
    ScreenRect rect;
    const DrawItem* item;
};

// The shell's screens over a stage with the ad layer's own banners, placed where the ad stand-ins
// put them, as the settings document of the stand-in server asks.
class ScreenLayout : public ShellWorld {
protected:
    void SetUp() override {
        environmentReady();
        std::ifstream in(std::string(PORUMEA_SOURCE_DIR) + "/server/docs/settings.xml");
        std::stringstream text;
        text << in.rdbuf();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text.str().c_str()));
        ad::buildAdSlotTable(doc);
        for (const char* slot : {"フッター", "フッターアップ", "レクタングル"}) ad::Ad::instance()->バナー作成(slot);
        enterStage();
        frames(3);
    }

    // What is drawn now of the node named root and below it, and the ad banners.
    void collect(std::string_view root) {
        items = plat::frontend::collectDrawList(engine);
        things.clear();
        ads.clear();
        for (const DrawItem& d : items) {
            if (d.kind == DrawItem::AdBanner) ads.push_back(d.rect);
            if (!d.node || !within(d.node, root)) continue;
            const bool text = d.kind == DrawItem::Label && !d.text.empty();
            const bool button = d.tappable && d.kind != DrawItem::TapZone;
            if (!text && !button) continue;
            ScreenRect r = d.rect;
            if (d.clip) {
                const float x0 = std::max(r.x, d.clip->x), y0 = std::max(r.y, d.clip->y);
                const float x1 = std::min(r.x + r.w, d.clip->x + d.clip->w), y1 = std::min(r.y + r.h, d.clip->y + d.clip->h);
                if (x1 <= x0 || y1 <= y0) continue;
                r = {x0, y0, x1 - x0, y1 - y0};
            }
            things.push_back({d.node->name(), r, &d});
        }
    }

    void expectClearLayout(const std::string& adWanted) {
        ASSERT_FALSE(things.empty());
        if (!adWanted.empty()) {
            bool found = false;
            for (const DrawItem& d : items) found |= d.kind == DrawItem::AdBanner && d.text.find(adWanted) != std::string::npos;
            EXPECT_TRUE(found) << "no banner " << adWanted << " is shown";
        }
        for (const Thing& t : things) {
            const ScreenRect& r = t.rect;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 640 && r.y + r.h <= 1136)
                << t.name << " leaves the screen: " << describe(r);
            for (const ScreenRect& a : ads) EXPECT_FALSE(overlaps(r, a)) << t.name << " lies under an ad " << describe(a);
            if (t.item->kind == DrawItem::Label) {
                const float needed = lineCount(t.item->text, t.item->fontSize, r.w) * t.item->fontSize * kLinePitch;
                EXPECT_LE(needed, r.h + 1) << t.name << " does not fit its box: \"" << t.item->text << "\"";
            }
        }
        for (size_t i = 0; i < things.size(); ++i)
            for (size_t j = i + 1; j < things.size(); ++j) {
                const Thing &a = things[i], &b = things[j];
                if (related(a.item->node, b.item->node)) continue;
                EXPECT_FALSE(overlaps(a.rect, b.rect)) << a.name << " and " << b.name << " overlap";
            }
    }

    std::vector<DrawItem> items;
    std::vector<Thing> things;
    std::vector<ScreenRect> ads;
};

TEST_F(ScreenLayout, NoTextOrButtonOfAShellScreenOverlapsAnotherOrLiesUnderAnAd) {
    struct Case {
        const char* screen;
        const char* root;
        const char* ad;  // a banner that shows with it
        std::function<void(ScreenLayout&)> open;
    };
    const Case cases[] = {
        {"a room", "ui", "フッター", [](ScreenLayout&) {}},
        {"an item close-up", "ui", "フッターアップ",
         [](ScreenLayout& t) { t.base()->onShowCallアイテムボックス("z_itm_key"); }},
        {"the menu", "メニューview", "", [](ScreenLayout& t) { ASSERT_TRUE(t.tap("HELPボタン")); }},
        {"the hint screen", "ヒントview", "フッター", [](ScreenLayout& t) { t.hintScreen()->ヒント画面表示("9001"); }},
        {"the game-over screen", "ジョイントview_2", "レクタングル", [](ScreenLayout& t) { t.base()->ジョイント表示_2(); }},
        {"the joint screen's wait", "ジョイント待ちview", "", [](ScreenLayout& t) { t.base()->ジョイント表示(); }},
        {"the joint screen", "ジョイントview", "レクタングル",
         [](ScreenLayout& t) {
             t.base()->ジョイント表示();
             ASSERT_TRUE(t.tap("ジョイント表示"));
             t.engine.runSeconds(1.5);
         }},
        {"the all-clear screen", "オールクリアview", "", [](ScreenLayout& t) { t.base()->オールクリア表示(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        enterStage();
        // Left through its buttons, a screen that showed the rectangle banner hides it again.
        front()->レクタングル非表示();
        frames(3);
        GameStat::set値("ステージ", "12");
        c.open(*this);
        frames(3);
        collect(c.root);
        expectClearLayout(c.ad);
    }
}

TEST_F(ScreenLayout, TheAllClearScreenShowsOneReviewButton) {
    base()->オールクリア表示();
    frames(2);
    collect("オールクリアview");
    int reviews = 0;
    for (const Thing& t : things) reviews += t.item->caption == "レビュー";
    EXPECT_EQ(reviews, 1);
    ASSERT_TRUE(tap("レビューinオールクリア"));
    EXPECT_EQ(urls->opened.size(), 1u);
}

}  // namespace
}  // namespace shelltest
