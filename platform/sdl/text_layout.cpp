#include "platform/sdl/text_layout.h"

#include <unicode/brkiter.h>
#include <unicode/rbbi.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <optional>

namespace plat::sdl {
namespace {

bool isHiragana(UChar32 c) { return c >= 0x3041 && c <= 0x309F; }
// The katakana block without its middle dot "・", which separates words.
bool isKatakana(UChar32 c) { return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FF); }
bool isDigit(UChar32 c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); }
bool isKanjiNumeral(UChar32 c) {
    static constexpr char16_t kNumerals[] = u"〇一二三四五六七八九十百千万";
    return std::char_traits<char16_t>::find(kNumerals, std::size(kNumerals) - 1, static_cast<char16_t>(c));
}
// The ideographs, with the repeat mark "々" and "〆".
bool isKanji(UChar32 c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3134F) || c == 0x3005 || c == 0x3006;
}

// A particle ends a phrase: a word of hiragana may follow it.
bool isParticle(UChar32 c) {
    static constexpr char16_t kParticles[] = u"のがをにへとではもや";
    return std::char_traits<char16_t>::find(kParticles, std::size(kParticles) - 1, static_cast<char16_t>(c));
}

bool isClosing(UChar32 c) { return c == 0x300D || c == 0x300F || c == 0xFF09 || c == 0x3011 || c == 0x3009; }
bool isComma(UChar32 c) { return c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E; }

// ICU's Japanese phrases are its dictionary's words with the particles after them, so a phrase
// ends wherever two of its words meet: inside a compound of kanji ("階段|前", "見|張っている"),
// inside a kana word it does not know ("さい|ころ"), before a number that follows a word
// ("した|4", and "秋は|三、", which starts a line with a lone number and its comma) and before
// the particle after a quote ("「閉じる」|で"). Within a phrase those stay together.
bool joinsWord(UChar32 before, UChar32 after, UChar32 next) {
    if (isHiragana(before) && isHiragana(after) && !isParticle(before)) return true;
    if (isClosing(before) && isParticle(after)) return true;
    // A word of kanji or katakana keeps the kana after it (okurigana, a particle: "手では") and
    // the kanji or katakana it makes a compound with ("ガス管", "電源スイッチ").
    if ((isKanji(before) || isKatakana(before)) && (isHiragana(after) || isKanji(after) || isKatakana(after)))
        return true;
    const bool kana = isHiragana(before) || isKatakana(before);
    return kana && (isDigit(after) || (isKanjiNumeral(after) && isComma(next)));
}

// One iterator of each kind for the thread: building one loads ICU's rules and phrase model.
icu::BreakIterator* iterator(int which) {
    thread_local std::unique_ptr<icu::BreakIterator> its[3];
    thread_local bool failed[3] = {false, false, false};
    if (!its[which] && !failed[which]) {
        UErrorCode status = U_ZERO_ERROR;
        switch (which) {
            case 0: its[0].reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status)); break;
            // Strict rules: no line starts with a small kana or "ー" ("チェ|ーン" is no break).
            case 1: its[1].reset(icu::BreakIterator::createLineInstance(icu::Locale("ja@lb=strict"), status)); break;
            default:
                its[2].reset(icu::BreakIterator::createLineInstance(icu::Locale("ja@lb=strict;lw=phrase"), status));
                break;
        }
        if (U_FAILURE(status)) its[which].reset();
        failed[which] = !its[which];
    }
    return its[which].get();
}
constexpr int kClusters = 0, kLines = 1, kPhrases = 2;

bool isSpaceAt(std::string_view s, std::size_t end, std::size_t& len) {
    if (end >= 1 && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\n' || s[end - 1] == '\r')) {
        len = 1;
        return true;
    }
    if (end >= 3 && s.substr(end - 3, 3) == "\xE3\x80\x80") {  // the ideographic space
        len = 3;
        return true;
    }
    return false;
}

std::size_t trimmedEnd(std::string_view s, std::size_t begin, std::size_t end) {
    std::size_t len = 0;
    while (end > begin && isSpaceAt(s, end, len)) end -= len;
    return end;
}

}  // namespace

std::vector<BreakChance> breakChances(std::string_view utf8) {
    // Decoded by hand, so every UTF-16 index has its byte offset (a bad byte is one U+FFFD).
    icu::UnicodeString text;
    std::vector<std::size_t> byteAt;
    std::vector<UChar32> codeAt;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        for (int32_t u = 0; u < U16_LENGTH(c); ++u) {
            byteAt.push_back(static_cast<std::size_t>(start));
            codeAt.push_back(c);
        }
        text.append(c);
    }
    byteAt.push_back(utf8.size());
    const int32_t n = text.length();

    std::vector<BreakChance::Kind> kind(static_cast<std::size_t>(n) + 1, BreakChance::Cluster);
    std::vector<bool> boundary(static_cast<std::size_t>(n) + 1, false);
    if (icu::BreakIterator* it = iterator(kClusters)) {
        it->setText(text);
        for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) boundary[p] = true;
    } else {
        for (int32_t p = 1; p < n; ++p) boundary[p] = !U16_IS_TRAIL(text.charAt(p));
    }
    if (icu::BreakIterator* it = iterator(kLines)) {
        it->setText(text);
        for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) {
            const int32_t status = it->getRuleStatus();
            kind[p] = status >= UBRK_LINE_HARD && status < UBRK_LINE_HARD_LIMIT ? BreakChance::Hard : BreakChance::Inside;
        }
    }
    if (icu::BreakIterator* it = iterator(kPhrases)) {
        it->setText(text);
        for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next())
            if (kind[p] == BreakChance::Inside && p > 0 && p < n &&
                !joinsWord(codeAt[p - 1], codeAt[p], p + 1 < n ? codeAt[p + 1] : 0))
                kind[p] = BreakChance::Phrase;
    }
    std::vector<BreakChance> out;
    for (int32_t p = 1; p < n; ++p)
        if (boundary[p] || kind[p] == BreakChance::Hard) out.push_back({byteAt[p], kind[p]});
    return out;
}

std::vector<LineSpan> wrapLines(std::string_view utf8, float maxWidth,
                                const std::function<float(std::size_t, std::size_t)>& width) {
    return wrapLines(utf8, breakChances(utf8), maxWidth, width);
}

namespace {

// One paragraph, from `start` to `paraEnd`, each line ending at the best break that fits;
// chances[next, para) are the paragraph's own.
std::vector<LineSpan> greedyLines(std::string_view utf8, const std::vector<BreakChance>& chances, std::size_t start,
                                  std::size_t next, std::size_t para, std::size_t paraEnd, float maxWidth,
                                  const std::function<float(std::size_t, std::size_t)>& width) {
    std::vector<LineSpan> lines;
    while (true) {
        const std::size_t end = trimmedEnd(utf8, start, paraEnd);
        if (maxWidth <= 0 || width(start, end) <= maxWidth) {
            lines.push_back({start, end});
            return lines;
        }
        std::optional<BreakChance> best[4];
        std::optional<BreakChance> first;
        for (std::size_t j = next; j < para; ++j) {
            const BreakChance& c = chances[j];
            if (!first) first = c;
            if (width(start, trimmedEnd(utf8, start, c.at)) > maxWidth) break;
            best[c.kind] = c;
        }
        // Better a line too wide than no progress: one character a line at worst.
        const std::optional<BreakChance> chosen = best[BreakChance::Phrase]    ? best[BreakChance::Phrase]
                                                  : best[BreakChance::Inside]  ? best[BreakChance::Inside]
                                                  : best[BreakChance::Cluster] ? best[BreakChance::Cluster]
                                                                               : first;
        if (!chosen || chosen->at >= paraEnd) {
            lines.push_back({start, end});
            return lines;
        }
        const std::size_t at = chosen->at;
        lines.push_back({start, trimmedEnd(utf8, start, at), chosen->kind != BreakChance::Phrase});
        start = at;
        while (next < para && chances[next].at <= start) ++next;
    }
}

std::size_t splits(const std::vector<LineSpan>& lines) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const LineSpan& l) { return l.split; }));
}

}  // namespace

std::vector<LineSpan> wrapLines(std::string_view utf8, const std::vector<BreakChance>& chances, float maxWidth,
                                const std::function<float(std::size_t, std::size_t)>& width) {
    std::vector<LineSpan> lines;
    if (utf8.empty()) return lines;
    std::size_t start = 0;
    std::size_t next = 0;  // the first chance after start
    while (true) {
        // The paragraph runs to the next line break of the text, or to its end.
        std::size_t para = next;
        while (para < chances.size() && chances[para].kind != BreakChance::Hard) ++para;
        const std::size_t paraEnd = para < chances.size() ? chances[para].at : utf8.size();
        std::vector<LineSpan> own = greedyLines(utf8, chances, start, next, para, paraEnd, maxWidth, width);
        // A last line of a word or two ("…サイコロの面の/数、") reads as left behind: the same
        // lines set narrower share the words out, where that cuts no more words than before.
        if (own.size() >= 2 && width(own.back().begin, own.back().end) < maxWidth / 3) {
            float lo = 0, hi = maxWidth;
            for (int i = 0; i < 12 && hi - lo > 0.5f; ++i) {
                const float mid = (lo + hi) / 2;
                const auto narrower = greedyLines(utf8, chances, start, next, para, paraEnd, mid, width);
                if (narrower.size() == own.size() && splits(narrower) <= splits(own)) hi = mid;
                else lo = mid;
            }
            if (hi < maxWidth) own = greedyLines(utf8, chances, start, next, para, paraEnd, hi, width);
        }
        lines.insert(lines.end(), own.begin(), own.end());
        if (para >= chances.size()) break;
        start = paraEnd;
        next = para + 1;
    }
    return lines;
}

namespace {

// The sizes to try from the one meant down to the smallest, a few per cent apart.
std::vector<int> ladder(int from, int to) {
    std::vector<int> out;
    to = std::max(1, to);
    for (int px = from; px > to; px -= std::max(1, px / 12)) out.push_back(px);
    out.push_back(std::min(from, to));
    return out;
}

}  // namespace

FitChoice fitText(const FitRequest& r, const std::function<TextExtent(int, bool)>& measure) {
    const auto fits = [&](const TextExtent& e) { return e.w <= r.maxW && e.h <= r.maxH && e.lines <= r.maxLines; };
    if (r.shrinkFirst)
        for (int px : ladder(r.preferredPx, std::max(r.minPx, (r.preferredPx * 4 + 4) / 5)))
            if (fits(measure(px, false))) return {px, false, true};
    // Smaller type reads better than a word cut in two ("チェー/ンソー").
    for (int px : ladder(r.preferredPx, r.minPx))
        if (const TextExtent e = measure(px, true); fits(e) && !e.split) return {px, true, true};
    for (int px : ladder(r.preferredPx, r.minPx))
        if (fits(measure(px, true))) return {px, true, true};
    // Too long for the box even at its smallest: wrapped if that keeps to its lines, else one line.
    const int px = std::min(r.minPx, r.preferredPx);
    return {px, measure(px, true).lines <= r.maxLines, false};
}

}  // namespace plat::sdl
