/*
 * Turns the settings document into the in-memory slot table and answers lookups and provider draws
 * on it. The constructor reads each slot, checks its margin and name, then passes its providers
 * through readAsp, which checks the rate and, for nend, the spot id. Numbers go through
 * parseDecimal, so a malformed one costs only its own slot or provider. After construction the
 * table is only read here, and find and the draw hand out pointers into its vectors.
 */
#include "ad/ad_waku_vars.h"

#include <cctype>
#include <charconv>

#include "env/xml_loader.h"
#include "platform/core/log.h"

namespace com::quorbel::ad {
namespace {

// isspace is undefined for negative values, and bytes of non-ASCII UTF-8 text can be negative as
// plain char, hence the cast.
bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string quoted(std::string_view v) { return "\"" + std::string(v) + "\""; }

std::optional<広告ASP> readAsp(const pugi::xml_node& e, const std::string& slot) {
    広告ASP a;
    a.ASP名 = e.attribute("name").value();
    const std::string rate = e.attribute("rate").value();
    auto r = parseDecimal(rate);
    // A rate of 0 is accepted, but such a provider has an empty share and is never drawn.
    if (!r || *r < 0) {
        plat::Log::error("広告ASPを読み飛ばしました name=" + slot + " asp=" + a.ASP名 + " rate=" + quoted(rate));
        return std::nullopt;
    }
    a.表示レート = *r;
    for (const auto& p : com::quorbel::XmlLoader::elementsNamed(e, "param"))
        a.パラメータリスト.push_back({p.attribute("name").value(), p.attribute("value").value()});
    // The nend attachments need a numeric spot id; better to lose this provider here than
    // to fail while the slot's ad is built.
    if (a.ASP名 == "nend") {
        // When spotid is given more than once the last one counts, just as a later ParamList::set
        // overwrites an earlier value.
        std::string spot;
        bool given = false;
        for (const auto& p : a.パラメータリスト)
            if (p.パラメーター名 == "spotid") {
                spot = p.値;
                given = true;
            }
        if (!given || !parseDecimal(spot)) {
            plat::Log::error("広告ASPを読み飛ばしました name=" + slot + " asp=nend spotid=" +
                             (given ? quoted(spot) : std::string("なし")));
            return std::nullopt;
        }
    }
    return a;
}

}  // namespace

std::optional<int> parseDecimal(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes a minus sign but no plus sign, so the plus is removed by hand. Without the
    // second test "+-5" would pass as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: " +12 " gives 12, while "12a" stops at the a and gives none,
    // as does 2147483648, which overflows int.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

const 広告ASP* 枠情報::ASP抽選(plat::Random& rng) const { return ASP抽選(rng.range(0, 100)); }

// Each provider owns the range from low up to, but not including, low plus its rate. With rates 30
// and 50, r = 29 picks the first, 30 to 79 the second, and 80 or more none. The sum is a long long
// so that large rates can't overflow it.
const 広告ASP* 枠情報::ASP抽選(int r) const {
    long long low = 0;
    for (const auto& a : asp) {
        if (low <= r && r < low + a.表示レート) return &a;
        low += a.表示レート;
    }
    return nullptr;
}

AdWakuVars::AdWakuVars(const pugi::xml_document& doc) {
    for (const auto& e : com::quorbel::XmlLoader::elementsNamed(doc, "waku")) {
        枠情報 w;
        w.枠名 = e.attribute("name").value();
        w.アンカー = e.attribute("anchor").value();
        w.広告タイプ = e.attribute("type").value();
        const std::string margin = e.attribute("margin").value();
        // An absent margin attribute reads as empty text in pugixml, so it counts as 0 and not as
        // an error.
        auto m = margin.empty() ? std::optional<int>(0) : parseDecimal(margin);
        if (!m) {
            plat::Log::error("広告枠を読み飛ばしました name=" + w.枠名 + " margin=" + quoted(margin));
            continue;
        }
        w.マージン = *m;
        // The first slot of a name wins. The test comes before the providers are read, so those of
        // a duplicate are neither parsed nor logged.
        if (find(w.枠名)) {
            plat::Log::error("広告枠を読み飛ばしました name=" + w.枠名 + " (同じ名前の枠がすでにあります)");
            continue;
        }
        // A slot stays in the table even if all its providers were dropped; a draw on it then
        // gives none.
        for (const auto& a : com::quorbel::XmlLoader::elementsNamed(e, "asp"))
            if (auto read = readAsp(a, w.枠名)) w.asp.push_back(std::move(*read));
        枠リスト.push_back(std::move(w));
    }
}

// The pointer stays valid only until 枠リスト is changed or the table is destroyed.
const 枠情報* AdWakuVars::find(std::string_view name) const {
    for (const auto& w : 枠リスト)
        if (w.枠名 == name) return &w;
    return nullptr;
}

std::string AdWakuVars::ToString() const {
    std::string s;
    for (const auto& w : 枠リスト) {
        s += w.枠名 + "(" + w.広告タイプ + "/" + w.アンカー + "/" + std::to_string(w.マージン) + "){\n";
        for (const auto& a : w.asp) {
            s += "  [" + a.ASP名 + "](" + std::to_string(a.表示レート) + "%)  ";
            for (const auto& p : a.パラメータリスト) s += p.パラメーター名 + "=" + p.値 + "/";
            s += "\n";
        }
        s += "}\n";
    }
    return s;
}

}  // namespace com::quorbel::ad
