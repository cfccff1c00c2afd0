#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/views.h"
#include "shell_world.h"

namespace shelltest {
namespace {

using Calls = std::vector<std::string>;

class FooterTest : public ShellWorld {
public:
    void SetUp() override {
        environmentReady();
        fakeAds();
        enterStage();
        base()->itembox->setitem("z_itm_key", "Images/Stage/test/itm_key");
    }
    // The first click selects the item and the second, on the same cell, opens its close-up, which
    // switches the wanted footer to "up".
    void inspectKey() {
        base()->itembox->onClick(base()->itembox->cells().front());
        base()->itembox->onClick(base()->itembox->cells().front());
    }
};

TEST_F(FooterTest, TheSetUpShowsTheNormalFooter) {
    EXPECT_EQ(bannerCalls(), (Calls{"フッター show", "フッターアップ hide"}));
}

TEST_F(FooterTest, SequencesOfShowAndHideFollowTheWantedFooter) {
    struct Case {
        const char* name;
        std::function<void(FooterTest&)> before;  // brings the screen into the case's state
        std::function<void(FooterTest&)> action;
        Calls calls;
        const char* footerAfter;
    };
    // Hiding both footers for the menu or an end screen leaves the wanted value alone: with a
    // close-up open it stays "up", and closing the menu uses it to bring the upper footer back.
    // Showing the same item again first closes the old close-up, giving show and hide for the
    // normal footer, then opens the new one, giving hide and show. Hence four calls and "up" at
    // the end.
    const Case cases[] = {
        {"item close-up from the normal footer", nullptr, [](FooterTest& t) { t.inspectKey(); },
         {"フッター hide", "フッターアップ show"}, "up"},
        {"the same item again while its close-up is open", [](FooterTest& t) { t.inspectKey(); },
         [](FooterTest& t) { t.base()->onShowCallアイテムボックス("z_itm_key"); },
         {"フッター show", "フッターアップ hide", "フッター hide", "フッターアップ show"}, "up"},
        {"close button on an item close-up", [](FooterTest& t) { t.inspectKey(); },
         [](FooterTest& t) { t.base()->onTap閉じるボタン(); }, {"フッター show", "フッターアップ hide"}, "normal"},
        {"a lock close-up shown", nullptr, [](FooterTest& t) { t.base()->UpViews->showTop("up_a"); }, {}, "normal"},
        {"a lock close-up over an item close-up", [](FooterTest& t) { t.inspectKey(); },
         [](FooterTest& t) { t.base()->UpViews->showTop("up_a"); }, {"フッター show", "フッターアップ hide"}, "normal"},
        {"help menu with an item close-up open", [](FooterTest& t) { t.inspectKey(); },
         [](FooterTest& t) { t.base()->onTapHELPボタン(nullptr); }, {"フッター hide", "フッターアップ hide"}, "up"},
        {"menu closed with an item close-up open",
         [](FooterTest& t) {
             t.inspectKey();
             t.base()->onTapHELPボタン(nullptr);
             // The menu view appears a frame after the tap, so it has to be up before it can be
             // closed.
             t.frames(2);
         },
         [](FooterTest& t) { t.front()->onTap閉じるボタンinメニュー(nullptr); }, {"フッター hide", "フッターアップ show"}, "up"},
        {"joint screen", nullptr, [](FooterTest& t) { t.base()->ジョイント表示(); }, {"フッター hide", "フッターアップ hide"},
         "normal"},
        {"game-over screen", nullptr, [](FooterTest& t) { t.base()->ジョイント表示_2(); },
         {"フッター hide", "フッターアップ hide", "レクタングル show"}, "normal"},
        {"all-clear screen", [](FooterTest& t) { t.inspectKey(); }, [](FooterTest& t) { t.base()->オールクリア表示(); },
         {"フッター hide", "フッターアップ hide"}, "up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The wanted footer is static and would carry over from the previous case; entering the
        // stage puts it back to "normal".
        enterStage();
        base()->itembox->setitem("z_itm_key", "Images/Stage/test/itm_key");
        if (c.before) c.before(*this);
        // Only now is the list emptied, since entering the stage and the before step make banner
        // calls of their own.
        clearBannerCalls();
        c.action(*this);
        EXPECT_EQ(bannerCalls(), c.calls);
        EXPECT_EQ(gamebase::現在のフッター, c.footerAfter);
    }
}

TEST_F(FooterTest, EveryStageSceneStartsAtTheNormalFooter) {
    inspectKey();
    ASSERT_EQ(gamebase::現在のフッター, "up");
    clearBannerCalls();
    enterStage();
    EXPECT_EQ(gamebase::現在のフッター, "normal");
    EXPECT_EQ(bannerCalls(), (Calls{"フッター show", "フッターアップ hide"}));
}

TEST_F(FooterTest, MissingFooterSlotsAreSkipped) {
    // With this slot gone, opening and closing a close-up would still call for both footers; only
    // the calls for the remaining one are recorded.
    ad::Ad::instance()->作成バナー一覧.erase("フッターアップ");
    clearBannerCalls();
    inspectKey();
    base()->onTap閉じるボタン();
    EXPECT_EQ(bannerCalls(), (Calls{"フッター hide", "フッター show"}));
}

}  // namespace
}  // namespace shelltest
