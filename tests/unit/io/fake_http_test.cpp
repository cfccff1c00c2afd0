/*
 * Checks the scripted HTTP double: which answer a URL gets, when a request counts as done, and how
 * held requests are let go. Answers are registered first, then get() hands out requests that
 * finish after a set number of done() calls or, while held, on release or cancel.
 */
#include "platform/io/fake_http.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(FakeHttp, AnswersFromTheScriptThenTheHandler) {
    FakeHttp http;
    // Requests finish without being polled, so results can be read straight after get().
    http.setPollsBeforeDone(0);
    http.respond("http://s/c.php", HttpResult::response(200, "doc"));
    http.respond("http://s/gone", HttpResult::response(404));
    http.respond("http://s/slow", HttpResult::timeout(30));

    auto doc = http.get("http://s/c.php");
    EXPECT_TRUE(doc->ok());
    EXPECT_EQ(doc->body(), "doc");
    auto gone = http.get("http://s/gone");
    EXPECT_FALSE(gone->ok());
    EXPECT_EQ(gone->status(), 404);
    EXPECT_EQ(gone->error(), "HTTP status 404");
    auto slow = http.get("http://s/slow");
    EXPECT_TRUE(slow->timedOut());
    EXPECT_EQ(slow->error(), "timed out after 30 s");

    auto unscripted = http.get("http://s/other");
    EXPECT_TRUE(unscripted->done());
    EXPECT_FALSE(unscripted->ok());
    EXPECT_EQ(unscripted->error(), "no response scripted for http://s/other");

    // The handler serves only URLs without a scripted answer: c.php still yields its document
    // afterwards.
    http.setHandler([](const std::string& url) { return HttpResult::response(200, "handled " + url); });
    EXPECT_EQ(http.get("http://s/other")->body(), "handled http://s/other");
    EXPECT_EQ(http.get("http://s/c.php")->body(), "doc");

    // Counts repeated URLs and the unscripted one as well: c.php twice, gone, slow, and other
    // twice.
    EXPECT_EQ(http.requestedUrls().size(), 6u);
    EXPECT_EQ(http.countRequests("http://s/other"), 2u);
}

TEST(FakeHttp, FinishesAfterTheSetNumberOfPolls) {
    struct Case {
        int polls;
        int falseReads;
    };
    // With 3 polls, done() is false three times and true on the fourth call.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}}) {
        FakeHttp http;
        http.setPollsBeforeDone(c.polls);
        http.respond("u", HttpResult::response(200, "b"));
        auto r = http.get("u");
        int falseReads = 0;
        while (!r->done() && falseReads < 10) {
            EXPECT_EQ(r->body(), "") << "a result before done()";
            ++falseReads;
        }
        EXPECT_EQ(falseReads, c.falseReads) << c.polls;
        EXPECT_EQ(r->body(), "b");
    }
}

TEST(FakeHttp, HeldRequestsWaitForRelease) {
    FakeHttp http;
    http.hold(true);
    http.respond("a", HttpResult::response(200, "A"));
    auto a1 = http.get("a");
    auto a2 = http.get("a");
    auto b = http.get("b");
    // Polling does not advance a held request.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(a1->done());
    EXPECT_EQ(http.pendingCount(), 3u);

    EXPECT_EQ(http.release("a"), 2);
    EXPECT_TRUE(a1->done());
    EXPECT_TRUE(a2->ok());
    EXPECT_FALSE(b->done());

    b->cancel();
    EXPECT_EQ(b->error(), "cancelled");
    // The cancelled request is no longer pending, so nothing is left to release and its error
    // stays.
    EXPECT_EQ(http.releaseAll(), 0);
    EXPECT_EQ(b->error(), "cancelled");
    EXPECT_EQ(http.pendingCount(), 0u);
}

}  // namespace
}  // namespace plat
