/*
 * Checks what finishing a stage leaves behind: the stored record in "最終クリア" and the notice sent to
 * the server. Both start from "ステージ", but the record keeps the highest stage while the notice
 * names the stage just played. The tests count requests, log lines and running routines from a
 * mark taken just before each action, because the engine, log and scripted client are shared by
 * the cases of a test. Holding the client's answers makes the waiting notice observable.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/views.h"
#include "shell_world.h"

namespace shelltest {
namespace {

class ClearRecordTest : public ShellWorld {
protected:
    void SetUp() override {
        environmentReady();
        fakeAds();
        enterStage();
    }
    // A null value removes the key, so a case can tell an absent entry from an unreadable one.
    static void put(const char* key, const char* value) {
        if (value) GameStat::set値(key, value);
        else GameStat::delete状態(key);
    }
    // The whole address is compared, so a change in the order of the query fields fails these
    // tests as well.
    std::string noticeUrl(const std::string& stage) const {
        return std::string(kServer) + "/tarnwick/stage.php?os=android&version=100&aid=10048&u=" + GameEnv::get固有ID() +
               "&last_clear_stage=" + stage;
    }
};

TEST_F(ClearRecordTest, TheRecordOnlyGrowsAndTheNoticeCarriesTheStageJustPlayed) {
    struct Case {
        const char* screen;
        const char* stage;      // "ステージ"; nullptr: absent
        const char* last;       // "最終クリア" before
        const char* lastAfter;  // nullptr: still absent
        const char* noticed;    // last_clear_stage of the notice
        const char* logLine;
        bool parseError;
    };
    // Absent and unreadable values both count as -1, and only a larger stage is written. With
    // stage 3 and record 9 the record stays 9 while the notice says 3; with "stage7" and record 2
    // the stage becomes -1, so 2 is kept and -1 is sent. Two values of -1 leave the key absent.
    // Spaces around a number are accepted without a parse message.
    const Case cases[] = {
        {"joint", "6", nullptr, "6", "6", "hhoyuji=6/saigo=-1", false},
        {"joint", "3", "9", "9", "3", "hhoyuji=3/saigo=9", false},
        {"all clear", "15", "14", "15", "15", "hhoyuji=15/saigo=14", false},
        {"record", nullptr, nullptr, nullptr, "-1", "hhoyuji=-1/saigo=-1", false},
        {"record", "4", "-1", "4", "4", "hhoyuji=4/saigo=-1", false},
        {"record", "stage7", "2", "2", "-1", "hhoyuji=-1/saigo=2", true},
        {"record", "7", "seven", "7", "7", "hhoyuji=7/saigo=-1", true},
        {"record", " 8 ", "3", "8", "8", "hhoyuji=8/saigo=3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " ステージ=" + (c.stage ? c.stage : "absent") +
                     " 最終クリア=" + (c.last ? c.last : "absent"));
        // A fresh stage comes first and the values after it, so that each case begins with the
        // entries it lists.
        enterStage();
        put("ステージ", c.stage);
        put("最終クリア", c.last);
        const size_t mark = plat::Log::size();
        const size_t requests = http->requestedUrls().size();
        const std::string screen = c.screen;
        if (screen == "joint") base()->ジョイント表示();
        else if (screen == "all clear") base()->オールクリア表示();
        else base()->クリア記録();
        const std::string after = GameStat::get値("最終クリア", "<absent>");
        EXPECT_EQ(after, c.lastAfter ? c.lastAfter : "<absent>");
        // An assertion rather than an expectation, because back() on the next line needs a request
        // that belongs to this case.
        ASSERT_EQ(http->requestedUrls().size(), requests + 1) << "the notice goes out within the call";
        EXPECT_EQ(http->requestedUrls().back(), noticeUrl(c.noticed));
        EXPECT_TRUE(logged(c.logLine, mark));
        EXPECT_TRUE(logged("urlllll=" + noticeUrl(c.noticed), mark));
        EXPECT_EQ(logged("数値として読めません", mark), c.parseError);
    }
}

// Losing a stage must not open the next one on the select screen nor tell the server it was cleared.
TEST_F(ClearRecordTest, AGameOverRecordsNothingAndSendsNoNotice) {
    struct Case {
        const char* stage;  // "ステージ"
        const char* last;   // "最終クリア" before and after; nullptr: absent
    };
    const Case cases[] = {{"2", "1"}, {"2", nullptr}, {"5", "5"}, {"3", "9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("ステージ=") + c.stage + " 最終クリア=" + (c.last ? c.last : "absent"));
        enterStage();
        put("ステージ", c.stage);
        put("最終クリア", c.last);
        const size_t mark = plat::Log::size();
        const size_t requests = http->requestedUrls().size();
        // Taken before the screen is shown: a notice waiting for its answer would raise the number
        // of routines by one.
        const size_t running = engine.scheduler().size();
        base()->ジョイント表示_2();
        frames(3);
        EXPECT_EQ(frontView(), "ジョイントview_2");
        EXPECT_EQ(GameStat::get値("最終クリア", "<absent>"), c.last ? c.last : "<absent>");
        EXPECT_EQ(http->requestedUrls().size(), requests);
        EXPECT_EQ(engine.scheduler().size(), running) << "no notice waits for an answer";
        EXPECT_FALSE(logged("hhoyuji=", mark));
        EXPECT_FALSE(logged("urlllll=", mark));
    }
}

// The order matters to whatever runs when a view appears. The joint screen already finds the new
// record there, while the all-clear screen still finds the old one; both end with 12.
TEST_F(ClearRecordTest, TheJointScreenRecordsFirstTheAllClearScreenLast) {
    struct Case {
        const char* screen;
        const char* view;
        bool recordedWhenShown;
    };
    const Case cases[] = {{"joint", "ジョイント待ちview", true}, {"all clear", "オールクリアview", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        enterStage();
        GameStat::set値("ステージ", "12");
        GameStat::set値("最終クリア", "11");
        std::optional<std::string> recordAtShow;
        // The hook reads the record at the moment the view is shown. The optional stays empty if
        // it never fires, which tells a hook that did not run from an empty record.
        front()->UIViews->onShow = [&](const std::string&) { recordAtShow = GameStat::get値("最終クリア", ""); };
        const std::string screen = c.screen;
        if (screen == "joint") base()->ジョイント表示();
        else base()->オールクリア表示();
        EXPECT_EQ(frontView(), c.view);
        ASSERT_TRUE(recordAtShow);
        EXPECT_EQ(*recordAtShow, c.recordedWhenShown ? "12" : "11");
        EXPECT_EQ(GameStat::get値("最終クリア", ""), "12");
    }
}

TEST_F(ClearRecordTest, AFailedNoticeIsOnlyLogged) {
    GameStat::set値("ステージ", "6");
    // The answer is tied to the exact address, so the failure reaches the notice for stage 6.
    http->respond(noticeUrl("6"), plat::HttpResult::failure("connection refused"));
    const size_t mark = plat::Log::size();
    const size_t running = engine.scheduler().size();
    base()->クリア記録();
    frames(3);
    EXPECT_EQ(engine.scheduler().size(), running) << "the notice has ended";
    EXPECT_TRUE(logged("cannt load confstring", mark));
    // The record does not depend on the server: it is kept although the notice failed.
    EXPECT_EQ(GameStat::get値("最終クリア", ""), "6");
}

// The answer is held until the notice is seen waiting for it, so the notice is seen to end on it.
TEST_F(ClearRecordTest, AnAnsweredNoticeEndsAndLogsNothingMore) {
    GameStat::set値("ステージ", "6");
    // Without the hold the routine could finish within the frames below and the count would never
    // show it waiting.
    http->hold(true);
    const size_t mark = plat::Log::size();
    const size_t running = engine.scheduler().size();
    base()->クリア記録();
    frames(3);
    ASSERT_EQ(engine.scheduler().size(), running + 1) << "the notice waits for its answer";
    http->releaseAll();
    frames(3);
    EXPECT_EQ(engine.scheduler().size(), running) << "the answer ends the notice";
    EXPECT_FALSE(logged("cannt load confstring", mark));
}

TEST_F(ClearRecordTest, TheStatusNoticeLogsItsAddressWithoutThePrefix) {
    const size_t mark = plat::Log::size();
    // The routine is started directly with its stage as an argument, so neither "ステージ" nor the
    // record takes part. The address is logged by the time startRoutine returns, with no frame
    // run.
    engine.startRoutine(base(), base()->クリア状態通知("4"));
    EXPECT_TRUE(logged(noticeUrl("4"), mark));
    EXPECT_FALSE(logged("urlllll=", mark));
}

TEST_F(ClearRecordTest, ASceneChangeEndsTheNoticeWithoutLookingAtTheAnswer) {
    GameStat::set値("ステージ", "6");
    http->hold(true);
    base()->クリア記録();
    // The mark is taken after the notice went out and before the scene changes, so it covers the
    // release of the answer. A routine that had outlived its scene would take up that answer in
    // the frames below.
    const size_t mark = plat::Log::size();
    enterStage();
    http->releaseAll();
    frames(3);
    EXPECT_FALSE(logged("cannt load confstring", mark));
}

TEST_F(ClearRecordTest, TheClearDisplayPlaysTheSoundRecordsAndSwitchesTheClearButtonOn) {
    GameStat::set値("ステージ", "7");
    // Sounds from the set-up are dropped so that front() is the first sound of the clear display.
    audio->events.clear();
    base()->クリア表示();
    ASSERT_FALSE(audio->events.empty());
    EXPECT_EQ(audio->events.front().item, "clear");
    EXPECT_EQ(GameStat::get値("最終クリア", ""), "7");
    EXPECT_TRUE(active("クリアボタン"));
}

}  // namespace
}  // namespace shelltest
