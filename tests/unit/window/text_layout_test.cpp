#include "platform/sdl/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using plat::sdl::FitRequest;
using plat::sdl::TextExtent;

// Every character is one unit wide, as full-width Japanese is.
float units(const std::string& s, std::size_t b, std::size_t e) {
    float n = 0;
    for (std::size_t i = b; i < e; ++i) n += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    return n;
}

std::vector<plat::sdl::LineSpan> spans(const std::string& s, float width) {
    return plat::sdl::wrapLines(s, width, [&](std::size_t b, std::size_t e) { return units(s, b, e); });
}

std::vector<std::string> wrapped(const std::string& s, float width) {
    std::vector<std::string> out;
    for (const auto& l : spans(s, width)) out.push_back(s.substr(l.begin, l.end - l.begin));
    return out;
}

// The spaces a line ends with are not drawn.
std::string withoutSpaces(std::string s) {
    for (const std::string space : {" ", "\u3000"})
        for (auto at = s.find(space); at != std::string::npos; at = s.find(space)) s.erase(at, space.size());
    return s;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : "/") + l;
    return out;
}

// The clues and captions of the stages, with what must never be split.
struct Text {
    const char* text;
    std::vector<std::string> whole;
};
const Text kTexts[] = {
    {"【栓】丸めたメモ：「栓は いちばん下から。うえ2・した1・うえ3・した4・うえ3・した1」", {"した4", "うえ2", "した1", "メモ"}},
    {"【さいころ】さいころが四つ並んでいる。左から：⚂　⚅　⚁　⚀", {"さいころ"}},
    {"【碁石】面の裏に、碁石が左から九つ描かれている：●●○●●○○●○", {"●●○●●○○●○"}},
    {"溶けたろうの下からサイコロが6つ出てきた：●●●●●　●●　●　●●●　●●●●　●●●●●●", {"サイコロ", "●●●●●", "●●●●●●", "●●●●"}},
    {"【太鼓】六つの太鼓の皮に、点が打ってある。左から：●　●●●　●●　●●●●●●　●●●●●　●●●●●●●●", {"●●●●●●●●"}},
    {"ピックを使って、箱の錠（小さい）をこじ開けた。", {"ピック"}},
    {"石入りのかご", {"かご"}},
    {"扉の錠【さいころ】", {"さいころ"}},
    {"パイプ付きの傘", {"パイプ"}},
    // A compound of kanji, a number with its comma after the word it belongs to, a verb and its
    // endings, a quote with its particle.
    {"ゾンビがふさぐ階段前への道", {"階段前"}},
    {"ゾンビが棚の前で見張っている", {"見張って"}},
    {"【四季】木の札：「春は一、夏は二、秋は三、冬は四。箱は絵の並びのとおりに」", {"春は一、", "秋は三、", "冬は四。"}},
    {"調べる：気になる所をタップすると近づいて見られます。矢印で移動、「閉じる」で戻ります。", {"見られます", "「閉じる」で"}},
    {"おもちゃの銃をしまった", {"おもちゃ"}},
    {"チェーンソー", {}},
    // A word keeps the kana after it and the compound it makes.
    {"六角穴のボルト（手では回らない）", {"手では"}},
    {"元栓の開いたガス管に眠りガスが流れこんでいる", {"ガス管に"}},
    {"電源スイッチ（無線機に電源が入っていない）", {"電源スイッチ"}},
};
// Nor a small kana or a long vowel mark, which belong to what comes before them.
const std::string kNeverFirst[] = {"、", "。", "」", "）", "：", "】", "ー", "っ", "ッ", "ェ", "ャ", "ょ"};

TEST(LineBreaks, KeepJapaneseRulesAtEveryWidth) {
    for (const auto& t : kTexts) {
        const std::string s = t.text;
        for (float width = 3; width <= units(s, 0, s.size()); ++width) {
            const auto lines = wrapped(s, width);
            std::string all;
            for (const auto& l : lines) all += l;
            EXPECT_EQ(withoutSpaces(all), withoutSpaces(s)) << "width " << width << ": " << joined(lines);
            for (const auto& l : lines)
                EXPECT_LE(units(l, 0, l.size()), width) << s << " at width " << width << ": " << joined(lines);
            for (std::size_t i = 1; i < lines.size(); ++i)
                for (const auto& p : kNeverFirst)
                    EXPECT_NE(lines[i].rfind(p, 0), 0u) << "a line starts with " << p << ": " << joined(lines);
            for (const auto& w : t.whole) {
                // Room for the word and a closing mark that may not start the next line.
                if (units(w, 0, w.size()) + 2 > width) continue;
                const auto within = spans(s, width);
                for (std::size_t at = s.find(w); at != std::string::npos; at = s.find(w, at + 1)) {
                    const bool whole = std::any_of(within.begin(), within.end(), [&](const auto& l) {
                        return l.begin <= at && at + w.size() <= l.end;
                    });
                    EXPECT_TRUE(whole) << w << " split at width " << width << ": " << joined(lines);
                }
            }
        }
    }
}

TEST(LineBreaks, EndLinesBetweenPhrasesAndAtTheTextsOwnBreaks) {
    struct Case {
        const char* text;
        float width;
        const char* lines;
    };
    const Case cases[] = {
        {"【さいころ】さいころが四つ並んでいる。左から：⚂　⚅　⚁　⚀", 12, "【さいころ】さいころが/四つ並んでいる。左から：/⚂　⚅　⚁　⚀"},
        {"うえ2・した1・うえ3・した4", 9, "うえ2・した1・/うえ3・した4"},
        {"糸付きのフック", 5, "糸付きの/フック"},
        {"石入りのかご", 5, "石入りの/かご"},
        // The spaces at a line's end are not drawn; a line break in the text ends a line.
        {"【●】電球の根元に刻まれた数字\n4 - 2 - 3", 20, "【●】電球の根元に刻まれた数字/4 - 2 - 3"},
        {"一行目\n\n三行目", 0, "一行目//三行目"},
        // A word wider than the line is broken where the line rules allow.
        {"サイコロサイコロ", 5, "サイコロサ/イコロ"},
        {"チェーンソー", 3, "チェー/ンソー"},
        {"ゾンビがふさぐ階段前への道", 9, "ゾンビがふさぐ/階段前への道"},
        {"【四季】木の札：「春は一、夏は二、秋は三、冬は四。", 20, "【四季】木の札：「春は一、夏は二、/秋は三、冬は四。"},
        // A last line of a word or two is not left behind: the paragraph's lines share the words.
        {"自転車の車輪の数、サイコロの面の数、\n野球の1チームの人数、タコの足の数を順に。", 16,
         "自転車の車輪の数、/サイコロの面の数、/野球の1チームの人数、/タコの足の数を順に。"},
        {"ゾンビがふさぐ階段前への道", 11, "ゾンビがふさぐ/階段前への道"},
    };
    for (const auto& c : cases) EXPECT_EQ(joined(wrapped(c.text, c.width)), c.lines) << c.text;
}

TEST(LineBreaks, BadBytesAndEmptyTextsAreNoFault) {
    EXPECT_TRUE(wrapped("", 10).empty());
    const std::string bad = "ab\xff\xfe" "cd\xe3\x81";
    std::string all;
    for (const auto& l : wrapped(bad, 1)) {
        all += l;
    }
    EXPECT_EQ(all, bad);
}

// A measure in which each character is px wide and a line is px high.
TextExtent measured(int chars, int px, bool wrap, float maxW) {
    if (!wrap || px * chars <= maxW) return {static_cast<float>(px * chars), static_cast<float>(px), 1};
    const int perLine = std::max(1, static_cast<int>(maxW) / px);
    const int lines = (chars + perLine - 1) / perLine;
    return {static_cast<float>(std::min(chars, perLine) * px), static_cast<float>(lines * px), lines};
}

TEST(FitText, ShrinksFirstThenTakesASecondLine) {
    struct Case {
        int chars;
        float maxW, maxH;
        int px;
        bool wrap, fits;
    };
    const Case cases[] = {
        {4, 100, 40, 20, false, true},   // fits as it is
        {6, 100, 40, 16, false, true},   // a little smaller on one line
        {8, 100, 40, 20, true, true},    // too long for one line at four fifths: two lines at full size
        {12, 100, 40, 16, true, true},   // two lines, smaller
        {40, 100, 40, 10, false, false},  // more lines than a caption takes even at the smallest: one line
    };
    for (const auto& c : cases) {
        const FitRequest r{c.maxW, c.maxH, 20, 10, 2, true};
        const auto choice = plat::sdl::fitText(r, [&](int px, bool wrap) { return measured(c.chars, px, wrap, c.maxW); });
        EXPECT_EQ(choice.px, c.px) << c.chars << " characters";
        EXPECT_EQ(choice.wrap, c.wrap) << c.chars << " characters";
        EXPECT_EQ(choice.fits, c.fits) << c.chars << " characters";
    }
}

// A text laid out by its break chances, each character px wide and each line px high.
TextExtent laidOut(const std::string& s, int px, bool wrap, float maxW) {
    TextExtent e;
    const auto lines = plat::sdl::wrapLines(s, wrap ? maxW : 0, [&](std::size_t b, std::size_t x) {
        return units(s, b, x) * static_cast<float>(px);
    });
    for (const auto& l : lines) {
        e.w = std::max(e.w, units(s, l.begin, l.end) * static_cast<float>(px));
        e.split = e.split || l.split;
        ++e.lines;
    }
    e.h = static_cast<float>(e.lines * px);
    return e;
}

TEST(FitText, ATextIsSetSmallerRatherThanCutInsideAPhrase) {
    struct Case {
        const char* text;
        float maxW, maxH;
        int maxLines;
        bool shrinkFirst;
        int px;
    };
    const Case cases[] = {
        {"近づいて見られます。", 100, 200, 99, false, 16},  // "見られます。" is six wide: five to a line at 20 cut it
        {"チェーンソー", 100, 40, 2, true, 16},             // on one line, smaller, not "チェーン/ソー"
        {"糸付きのフック", 100, 40, 2, true, 20},           // two lines between its phrases at full size
    };
    for (const auto& c : cases) {
        const FitRequest r{c.maxW, c.maxH, 20, 12, c.maxLines, c.shrinkFirst};
        const std::string text = c.text;
        const auto choice = plat::sdl::fitText(r, [&](int px, bool wrap) { return laidOut(text, px, wrap, c.maxW); });
        EXPECT_EQ(choice.px, c.px) << c.text;
        EXPECT_TRUE(choice.fits) << c.text;
        EXPECT_FALSE(laidOut(text, choice.px, choice.wrap, c.maxW).split) << c.text;
    }
    // Where no size keeps every phrase whole, it is cut where the line rules allow.
    const FitRequest narrow{60, 200, 20, 12, 99, false};
    const std::string word = "サイコロサイコロ";
    const auto choice = plat::sdl::fitText(narrow, [&](int px, bool wrap) { return laidOut(word, px, wrap, 60); });
    EXPECT_EQ(choice.px, 20);
    EXPECT_TRUE(choice.wrap);
}

TEST(FitText, AParagraphWrapsAtItsSizeAndShrinksOnlyWhenTooTall) {
    const FitRequest r{100, 60, 20, 12, 99, false};
    auto fit = [&](int chars) {
        return plat::sdl::fitText(r, [&](int px, bool wrap) { return measured(chars, px, wrap, r.maxW); });
    };
    EXPECT_EQ(fit(12).px, 20);  // three lines of 20
    EXPECT_TRUE(fit(12).wrap);
    EXPECT_LT(fit(20).px, 20);  // four lines would not fit
    EXPECT_TRUE(fit(20).fits);
    EXPECT_FALSE(fit(50).fits);  // too tall even at the smallest: still wrapped
    EXPECT_TRUE(fit(50).wrap);
}

}  // namespace
