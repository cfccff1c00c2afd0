#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/core/random.h"

namespace com::quorbel::ad {

// A decimal integer of the settings document: optional white space around an optional sign
// and digits, within the 32-bit range.
std::optional<int> parseDecimal(std::string_view text);

class 広告ASPパラメータ {
public:
    std::string パラメーター名;
    std::string 値;
};

class 広告ASP {
public:
    int 表示レート = 0;
    std::string ASP名;
    std::vector<広告ASPパラメータ> パラメータリスト;
};

class 枠情報 {
public:
    std::string 枠名;
    std::string アンカー;
    int マージン = 0;
    std::string 広告タイプ;
    std::vector<広告ASP> asp;

    // Walks the providers by their display rates with r drawn from 0 to 99 out of the given
    // source; none when r falls past every provider's share.
    const 広告ASP* ASP抽選(plat::Random& rng = plat::Random::current()) const;
    const 広告ASP* ASP抽選(int r) const;
};

// The ad slot table of a settings document. A slot with a bad margin or a name already used,
// and a provider with a bad rate or (nend) a bad spot id, are left out with a log line; the
// rest of the table is built.
class AdWakuVars {
public:
    AdWakuVars() = default;
    explicit AdWakuVars(const pugi::xml_document& doc);
    virtual ~AdWakuVars() = default;

    // Slots in document order; names are unique.
    std::vector<枠情報> 枠リスト;

    const 枠情報* find(std::string_view name) const;
    virtual std::string ToString() const;
};

}  // namespace com::quorbel::ad
