/*
 * Covers the way from the slot XML to the provider that serves a slot. AdWakuVars reads slots,
 * their providers and parameters in document order, and leaves out with a log line what it cannot
 * read. ASP抽選 then picks one provider of a slot by its rates, from a given number or from a random
 * source passed in. Numbers in the attributes follow the rules that parseDecimal shows in the last
 * test. These are plain TESTs without a fixture, so AdWorld's helpers are called as static
 * functions.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "ad_world.h"
#include "tests/support/deep_document.h"

namespace {

using ad::AdWakuVars;
using ad::枠情報;

AdWakuVars build(const std::string& xml) {
    auto d = AdWorld::parse(xml);
    return AdWakuVars(*d);
}

// Names the providers p0, p1 and so on by position, so an expected name tells which entry was
// drawn.
枠情報 slotWithRates(std::initializer_list<int> rates) {
    枠情報 w;
    w.枠名 = "s";
    int i = 0;
    for (int r : rates) {
        ad::広告ASP a;
        a.ASP名 = "p" + std::to_string(i++);
        a.表示レート = r;
        w.asp.push_back(a);
    }
    return w;
}

TEST(SlotDraw, WalksTheProvidersByTheirRates) {
    struct Case {
        const char* what;
        std::initializer_list<int> rates;
        int r;
        const char* expected;  // nullptr: none
    };
    const Case cases[] = {
        {"30/70, bottom of the first share", {30, 70}, 0, "p0"},
        {"30/70, top of the first share", {30, 70}, 29, "p0"},
        {"30/70, bottom of the second share", {30, 70}, 30, "p1"},
        {"30/70, top of the second share", {30, 70}, 99, "p1"},
        {"50/30 leave 80 to 99 empty", {50, 30}, 79, "p1"},
        {"50/30 leave 80 to 99 empty", {50, 30}, 80, nullptr},
        {"50/30 leave 80 to 99 empty", {50, 30}, 99, nullptr},
        {"rate 0 is never drawn", {0, 100}, 0, "p1"},
        {"rate 0 is never drawn, also last", {100, 0}, 99, "p0"},
        {"past 100 a provider is unreachable", {60, 60, 10}, 99, "p1"},
        {"no provider", {}, 0, nullptr},
    };
    for (const auto& c : cases) {
        const 枠情報 w = slotWithRates(c.rates);
        // The rates add up along the list and the first provider whose running total exceeds r
        // wins. With 30/70, 29 is below 30 and gives p0, while 30 needs the total of 100 and gives
        // p1. With 60/60/10, 99 is below 120 and gives p1, so p2 would need an r of 120 or more. A
        // rate of 0 adds nothing and so can never win.
        const ad::広告ASP* got = w.ASP抽選(c.r);
        SCOPED_TRACE(std::string(c.what) + " r=" + std::to_string(c.r));
        if (!c.expected) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->ASP名, c.expected);
        }
    }
}

TEST(SlotDraw, UsesOneInjectedSourceForEveryDraw) {
    const 枠情報 w = slotWithRates({30, 70});
    // The draws follow the source's sequence; a generator made per draw would repeat itself.
    plat::SequenceRandom rng({0.10, 0.50, 0.20, 0.95});
    const char* expected[] = {"p0", "p1", "p0", "p1"};
    for (const char* e : expected) {
        const ad::広告ASP* got = w.ASP抽選(rng);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->ASP名, e);
    }
}

TEST(SlotTable, ReadsSlotsProvidersAndParametersInDocumentOrder) {
    // The conf element is passed over, and the slot inside the group is found like one at the top
    // level, after the footer.
    AdWakuVars t = build(doc(
        "<conf name=\"adenable\" value=\"on\"/>" +
        waku("フッター", "banner320x50", asp("nend", "30", nendParams("1")) + asp("web", "70", param("param", "f")),
             "bottom", "12") +
        "<group>" + waku("ヒント動画", "movie", asp("nend", "100", nendParams("2")), "center") + "</group>"));
    ASSERT_EQ(t.枠リスト.size(), 2u);
    const 枠情報& f = t.枠リスト[0];
    EXPECT_EQ(f.枠名, "フッター");
    EXPECT_EQ(f.広告タイプ, "banner320x50");
    EXPECT_EQ(f.アンカー, "bottom");
    EXPECT_EQ(f.マージン, 12);
    ASSERT_EQ(f.asp.size(), 2u);
    EXPECT_EQ(f.asp[0].ASP名, "nend");
    EXPECT_EQ(f.asp[0].表示レート, 30);
    ASSERT_EQ(f.asp[0].パラメータリスト.size(), 2u);
    EXPECT_EQ(f.asp[0].パラメータリスト[1].パラメーター名, "spotid");
    EXPECT_EQ(f.asp[0].パラメータリスト[1].値, "1");
    EXPECT_EQ(f.asp[1].ASP名, "web");
    EXPECT_EQ(t.枠リスト[1].枠名, "ヒント動画");
    EXPECT_NE(t.find("ヒント動画"), nullptr);
    EXPECT_EQ(t.find("レクタングル"), nullptr);
}

TEST(SlotTable, ASlotNestedFarDownIsReadLikeAnyOther) {
    using porumea::test::nestedDeep;
    // Both steps are buried: the slot below the document and the provider below its slot. Neither
    // search may depend on direct children or on a small depth.
    AdWakuVars t = build(doc(nestedDeep(waku("フッター", "banner320x50", nestedDeep(asp("nend", "100", nendParams("7")))))));
    ASSERT_EQ(t.枠リスト.size(), 1u);
    ASSERT_EQ(t.枠リスト[0].asp.size(), 1u);
    ASSERT_EQ(t.枠リスト[0].asp[0].パラメータリスト.size(), 2u);
    EXPECT_EQ(t.枠リスト[0].asp[0].パラメータリスト[1].値, "7");
}

TEST(SlotTable, MarginAndRateNumbers) {
    struct Case {
        const char* margin;  // nullptr: no attribute
        const char* rate;
        bool slotKept;
        bool providerKept;
        int expectedMargin;
    };
    // A bad margin costs the whole slot, a bad rate only its provider. A missing or empty margin
    // counts as 0, but an empty rate is refused. The margin may be negative (-7), the rate may not
    // (-5).
    const Case cases[] = {
        {nullptr, "100", true, true, 0},  {"", "100", true, true, 0},     {" -7 ", "100", true, true, -7},
        {"+3", "100", true, true, 3},     {"abc", "100", false, false, 0}, {"3.5", "100", false, false, 0},
        {"99999999999", "100", false, false, 0},
        {"0", "", true, false, 0},        {"0", "x", true, false, 0},      {"0", "-5", true, false, 0},
        {"0", " 40 ", true, true, 0},
    };
    for (const auto& c : cases) {
        // A null margin leaves the attribute out altogether, which is a different input from
        // margin="" even though both give 0.
        std::string m = c.margin ? std::string(" margin=\"") + c.margin + "\"" : "";
        AdWakuVars t = build(doc("<waku name=\"a\" type=\"banner320x50\" anchor=\"top\"" + m + ">" +
                                 asp("web", c.rate, "") + "</waku>" + waku("b", "banner320x50", asp("web", "100", ""))));
        SCOPED_TRACE(std::string("margin=") + (c.margin ? c.margin : "(none)") + " rate=" + c.rate);
        // The other slot is always built.
        ASSERT_NE(t.find("b"), nullptr);
        const 枠情報* a = t.find("a");
        ASSERT_EQ(a != nullptr, c.slotKept);
        if (!a) continue;
        EXPECT_EQ(a->マージン, c.expectedMargin);
        EXPECT_EQ(a->asp.size(), c.providerKept ? 1u : 0u);
    }
}

TEST(SlotTable, BadEntriesAreLeftOutWithALogLineAndTheRestIsBuilt) {
    // There is no fixture here to empty the log, and lines from an earlier test could satisfy the
    // checks below.
    plat::Log::clear();
    // Of four slots two stay: the second フッター repeats a name and レクタングル has the margin "wide". In
    // the last slot iron falls to its rate, one nend to the spot id "x" and the other to having
    // none, which leaves the iron entry with the value "b".
    AdWakuVars t = build(doc(waku("フッター", "banner320x50", asp("nend", "100", nendParams())) +
                             waku("フッター", "banner300x250", asp("web", "100", "")) +
                             waku("レクタングル", "banner300x250", asp("web", "100", ""), "center", "wide") +
                             waku("起動後インターステシャル", "interstitial",
                                  asp("iron", "many", param("appKey", "a")) + asp("nend", "50", param("spotid", "x")) +
                                      asp("nend", "50", param("apikey", "k")) + asp("iron", "100", param("appKey", "b")))));
    ASSERT_EQ(t.枠リスト.size(), 2u);
    EXPECT_EQ(t.枠リスト[0].広告タイプ, "banner320x50");  // the first of the two
    EXPECT_TRUE(AdWorld::logged("広告枠を読み飛ばしました name=フッター (同じ名前の枠がすでにあります)"));
    EXPECT_TRUE(AdWorld::logged("広告枠を読み飛ばしました name=レクタングル margin=\"wide\""));
    EXPECT_TRUE(AdWorld::logged("広告ASPを読み飛ばしました name=起動後インターステシャル asp=iron rate=\"many\""));
    EXPECT_TRUE(AdWorld::logged("広告ASPを読み飛ばしました name=起動後インターステシャル asp=nend spotid=\"x\""));
    EXPECT_TRUE(AdWorld::logged("広告ASPを読み飛ばしました name=起動後インターステシャル asp=nend spotid=なし"));
    const 枠情報* i = t.find("起動後インターステシャル");
    ASSERT_NE(i, nullptr);
    ASSERT_EQ(i->asp.size(), 1u);
    EXPECT_EQ(i->asp[0].パラメータリスト[0].値, "b");
}

TEST(SlotTable, DumpsOneSlotAsThreeLines) {
    AdWakuVars t = build(doc(waku("フッター", "banner320x50", asp("nend", "100", param("apikey", "abc") + param("spotid", "123")))));
    // The header holds type, anchor and margin. Every parameter is followed by a slash, the last
    // one too, and a table without slots gives an empty text.
    EXPECT_EQ(t.ToString(), "フッター(banner320x50/bottom/0){\n  [nend](100%)  apikey=abc/spotid=123/\n}\n");
    EXPECT_EQ(AdWakuVars().ToString(), "");
}

TEST(SlotTable, ParsesDecimalIntegers) {
    struct Case {
        const char* text;
        std::optional<int> expected;
    };
    // Empty braces mean no value, not 0. Blanks around a number are dropped, but a blank inside
    // it, a sign without digits, a hex prefix and full-width digits are refused. 2147483648 is one
    // above INT_MAX and is refused rather than wrapped.
    const Case cases[] = {{"0", 0},           {"42", 42},       {" 42\t", 42},        {"-2147483648", INT_MIN},
                          {"2147483647", INT_MAX}, {"2147483648", {}}, {"", {}},      {" ", {}},
                          {"+", {}},          {"+-1", {}},      {"1 2", {}},          {"0x10", {}},
                          {"１２", {}}};
    for (const auto& c : cases) EXPECT_EQ(ad::parseDecimal(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
