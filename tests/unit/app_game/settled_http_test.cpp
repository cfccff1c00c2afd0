#include <gtest/gtest.h>

#include <memory>

#include "app/settled_http.h"
#include "platform/core/engine.h"
#include "platform/io/fake_http.h"

namespace {

using porumea::SettledHttp;

// The real client stands for a network that answers after a number of looks.
struct Settled : ::testing::Test {
    plat::Engine engine;
    std::shared_ptr<plat::FakeHttp> inner = std::make_shared<plat::FakeHttp>();
    Settled() {
        inner->setPollsBeforeDone(50);
        inner->respond("http://x/ok", plat::HttpResult::response(200, "body"));
        inner->respond("http://x/missing", plat::HttpResult::response(404, "nope"));
        inner->respond("http://x/slow", plat::HttpResult::timeout(3));
    }
};

TEST_F(Settled, AlwaysAnswersAtTheFirstLookWithTheInnerResult) {
    SettledHttp http(inner, SettledHttp::Mode::Always);
    auto ok = http.get("http://x/ok");
    ASSERT_TRUE(ok->done());
    EXPECT_TRUE(ok->ok());
    EXPECT_EQ(ok->status(), 200);
    EXPECT_EQ(ok->body(), "body");

    auto missing = http.get("http://x/missing");
    ASSERT_TRUE(missing->done());
    EXPECT_FALSE(missing->ok());
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(missing->error(), "HTTP status 404");

    auto slow = http.get("http://x/slow");
    ASSERT_TRUE(slow->done());
    EXPECT_TRUE(slow->timedOut());
}

TEST_F(Settled, WhenAheadWaitsOnlyOnceFrameTimeHasRunAheadOfTheWallClock) {
    SettledHttp http(inner, SettledHttp::Mode::WhenAhead);
    auto r = http.get("http://x/ok");
    EXPECT_FALSE(r->done());  // frames in step with the clock: the answer comes when it comes
    engine.runSeconds(1.0);   // a second of frames in far less than a second
    ASSERT_TRUE(r->done());
    EXPECT_EQ(r->body(), "body");
}

TEST_F(Settled, CancellingEndsTheInnerRequestToo) {
    inner->hold(true);
    SettledHttp http(inner, SettledHttp::Mode::WhenAhead);
    auto r = http.get("http://x/ok");
    r->cancel();
    EXPECT_TRUE(r->done());
    EXPECT_EQ(r->error(), "cancelled");
    EXPECT_EQ(inner->releaseAll(), 0);
}

}  // namespace
