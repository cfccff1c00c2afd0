/*
 * Runs the shell queries against a live stage and checks both their results and the state they
 * leave in the item box and the close-up views. A query's result carries a value or a failure
 * text. Each test starts with fourteen items in the box, enough to spread over three pages.
 */
#include "app/shell_queries.h"

#include <gtest/gtest.h>

#include <string>

#include "shell_world.h"

namespace shelltest {
namespace {

namespace q = porumea::shellq;

class ShellQueriesTest : public ShellWorld {
protected:
    void SetUp() override {
        environmentReady();
        fakeAds();
        enterStage();
        // Newest first: item 0 was added last and sits in the first cell.
        for (int i = 13; i >= 0; --i) base()->itembox->setitem("z_itm_" + std::to_string(i), "Images/Stage/test/itm");
    }
};

TEST_F(ShellQueriesTest, SelectPagesTheBoxWithItsArrowsAndTapsTheCell) {
    struct Case {
        const char* item;
        int page;
    };
    // Pages count from 0. The targets go to page 2, back to 1 and 0, then to 2 again, so paging is
    // needed in both directions.
    const Case cases[] = {{"z_itm_13", 2}, {"z_itm_7", 1}, {"z_itm_2", 0}, {"z_itm_12", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const auto o = q::select(engine, c.item);
        EXPECT_TRUE(o.ok()) << o.failure;
        EXPECT_EQ(base()->itembox->アイテムpos, c.page);
        auto selected = q::selectedItem(engine);
        // Two layers: the outer one says the query could answer, the inner one that an item is
        // selected.
        ASSERT_TRUE(selected.value && *selected.value);
        EXPECT_EQ(**selected.value, c.item);
    }
    EXPECT_FALSE(base()->UpViews->表示中か) << "selecting never opens a close-up";
}

TEST_F(ShellQueriesTest, InspectOpensTheItemsCloseUpAndAnItemNotHeldFails) {
    base()->itembox->setitem("z_itm_key", "Images/Stage/test/itm_key");
    EXPECT_TRUE(q::inspect(engine, "z_itm_key").ok());
    EXPECT_EQ(base()->UpViews->表示中のview名(), "z_itm_key");
    EXPECT_FALSE(q::select(engine, "z_itm_none").ok());
    EXPECT_FALSE(*q::hasItem(engine, "z_itm_none").value);
    EXPECT_TRUE(*q::hasItem(engine, "z_itm_key").value);
}

TEST_F(ShellQueriesTest, TheHintIdComesFromTheStageAndAReloadSetsTheStageUpAgain) {
    EXPECT_FALSE(q::hintId(engine).value) << "the mini stage tells no hint id";
    base()->hintIdSource = [] { return std::string("9001"); };
    EXPECT_EQ(*q::hintId(engine).value, "9001");
    const auto o = q::reload(engine);
    EXPECT_TRUE(o.ok()) << o.failure;
    // The counter lives in the stage component, so 1 instead of 2 shows that the reload made a new
    // one.
    EXPECT_EQ(stage()->setups, 1) << "a fresh stage, set up once";
}

}  // namespace
}  // namespace shelltest
