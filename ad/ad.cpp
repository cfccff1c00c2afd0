/*
 * Creates ads on request from a slot table read out of the settings document. A creation call
 * checks that the slot has no entry yet, finds the slot, draws one of its providers at random and
 * hands both to the factory of the ad kind, which works on a fresh child node. The result is kept
 * in a weak map by slot name, and the static getters read those maps through the live instance.
 * The table has to be set, by setup or buildAdSlotTable, before the first creation; until then an
 * attempt logs an error and creates nothing.
 */
#include "ad/ad.h"

#include <pugixml.hpp>

#include "ad/banner_attach.h"
#include "ad/guard.h"
#include "ad/interstitial_attach.h"
#include "ad/movie_attach.h"
#include "ad/quorbel_nend_ad_banner.h"
#include "ad/webview_with_easy_margin.h"
#include "env/game_env.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace com::quorbel::ad {

using plat::Log;

plat::Weak<Ad> Ad::instance_;

void Ad::configure(plat::Fields& f) { dumpbutton_placeholder = f.boolean("dumpbutton_placeholder", false); }

void Ad::awake() {
    // A second manager returns before taking instance_, so the getters keep reading the first
    // one's maps.
    if (Ad* live = instance_.get(); live && live != this) {
        Log::error("広告マネージャーはすでにあります。後から作られたものは使いません name=" + node().name());
        return;
    }
    instance_ = this;
}

void Ad::onDestroy() {
    // Only the registered manager clears the reference; destroying a rejected second one must not
    // cut off the live one.
    if (instance_.sameAs(this)) instance_.reset();
}

// The returned slot and the drawn provider point into the table's own vectors, so they are valid
// only while that table is alive and unchanged. On failure both the result and drawn are null.
const 枠情報* Ad::slotFor(std::string_view name, Kind kind, const 広告ASP*& drawn) {
    drawn = nullptr;
    const bool video = kind == Kind::Movie || kind == Kind::Incentive;
    const std::string missing = video ? "動画広告の情報がありませんでした name=" : "バナーの情報がありませんでした name=";
    if (!広告設定の塊) {
        Log::error("広告設定がまだありません " + missing + std::string(name));
        return nullptr;
    }
    const 枠情報* w = 広告設定の塊->find(name);
    if (!w) {
        Log::info(missing + std::string(name));
        return nullptr;
    }
    drawn = w->ASP抽選(random_ ? *random_ : plat::Random::current());
    // With rates adding up to 80, the numbers 80 to 99 belong to no provider and the draw comes up
    // empty. No map entry is made then, so the slot can be asked for again.
    if (!drawn) {
        Log::info("広告抽選に失敗しました name=" + std::string(name));
        return nullptr;
    }
    return w;
}

// For the three mapped kinds the test is whether the name has an entry, not whether the ad still
// lives. A factory that returned null has left an entry too, so that slot counts as created and is
// not drawn again. The incentive ad has no map; its weak reference itself is tested.
bool Ad::alreadyCreated(std::string_view name, Kind kind) const {
    bool found = false;
    switch (kind) {
        case Kind::Banner: found = 作成バナー一覧.count(name) > 0; break;
        case Kind::Interstitial: found = 作成インターステシャル一覧.count(name) > 0; break;
        case Kind::Movie: found = 作成動画広告一覧.count(name) > 0; break;
        case Kind::Incentive: found = static_cast<bool>(インセンティブ広告); break;
    }
    if (found) Log::error("この枠の広告はすでに作られています name=" + std::string(name));
    return found;
}

plat::Node* Ad::newChild() { return node().addChild("New Game Object"); }

void Ad::dropChild(plat::Node* n) {
    if (plat::Engine* e = plat::Engine::current()) e->destroy(n);
}

void Ad::バナー作成(std::string_view name) {
    if (alreadyCreated(name, Kind::Banner)) return;
    const 広告ASP* a = nullptr;
    const 枠情報* w = slotFor(name, Kind::Banner, a);
    if (!w) return;
    plat::Node* go = newChild();
    IBannerAttach* b = BannerAttach::バナー生成(*go, *w, *a);
    // The child was made for this ad alone, so it goes when the factory returns none; the null is
    // still stored under the name.
    if (!b) dropChild(go);
    作成バナー一覧[std::string(name)] = b;
}

IInterstitialAttach* Ad::インターステシャル作成(std::string_view name) {
    // A repeated request logs the error and gets the existing ad, or null if the first creation
    // failed.
    if (alreadyCreated(name, Kind::Interstitial)) return getインターステシャル(name);
    const 広告ASP* a = nullptr;
    const 枠情報* w = slotFor(name, Kind::Interstitial, a);
    if (!w) return nullptr;
    plat::Node* go = newChild();
    IInterstitialAttach* i = InterstitialAttach::インターステシャル生成(*go, *w, *a);
    if (!i) dropChild(go);
    作成インターステシャル一覧[std::string(name)] = i;
    return i;
}

IMovieAttach* Ad::動画広告作成(std::string_view name) {
    if (alreadyCreated(name, Kind::Movie)) return get動画広告(name);
    const 広告ASP* a = nullptr;
    const 枠情報* w = slotFor(name, Kind::Movie, a);
    if (!w) return nullptr;
    plat::Node* go = newChild();
    IMovieAttach* m = MovieAttach::動画広告生成(*go, *w, *a, w->asp.empty() ? nullptr : &w->asp[0]);
    if (!m) dropChild(go);
    作成動画広告一覧[std::string(name)] = m;
    return m;
}

void Ad::インセンティブ広告作成() {
    if (alreadyCreated(kIncentiveSlot, Kind::Incentive)) return;
    const 広告ASP* a = nullptr;
    // The slot itself is only tested for null. The component is ZorpIncentiveAttach whatever the
    // drawn provider is called; the draw decides which parameters it gets.
    if (!slotFor(kIncentiveSlot, Kind::Incentive, a)) return;
    plat::Node* go = newChild();
    go->setName(std::string(ZorpIncentiveAttach::kObjectName));
    auto* z = go->addComponent<ZorpIncentiveAttach>();
    インセンティブ広告 = z;
    for (const auto& p : a->パラメータリスト) z->setparam(p.パラメーター名, p.値);
    z->build();
}

namespace {
// Gives null both for a name without an entry and for an entry stored as null. The maps compare
// with std::less<>, so find takes the string_view without building a string.
template <class Map>
auto lookup(const Map& m, std::string_view name) -> decltype(m.begin()->second.get()) {
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second.get();
}
}  // namespace

IBannerAttach* Ad::getバナー(std::string_view name) {
    Ad* a = instance();
    return a ? lookup(a->作成バナー一覧, name) : nullptr;
}

IInterstitialAttach* Ad::getインターステシャル(std::string_view name) {
    Ad* a = instance();
    return a ? lookup(a->作成インターステシャル一覧, name) : nullptr;
}

IMovieAttach* Ad::get動画広告(std::string_view name) {
    Ad* a = instance();
    return a ? lookup(a->作成動画広告一覧, name) : nullptr;
}

ZorpIncentiveAttach* Ad::getインセンティブ広告() {
    Ad* a = instance();
    return a ? a->インセンティブ広告.get() : nullptr;
}

std::string Ad::ToString() const {
    if (!広告設定の塊) {
        Log::error("広告設定がまだありません");
        return "";
    }
    return 広告設定の塊->ToString();
}

void Ad::dump() const { Log::info(ToString()); }

void buildAdSlotTable(const pugi::xml_document& doc) {
    // Parsing comes before the manager check, so skipped slots and providers are logged even when
    // no manager can take the table.
    auto table = std::make_shared<AdWakuVars>(doc);
    Ad* a = Ad::instance();
    if (!a) {
        Log::error("広告マネージャーがないので広告枠を設定できません");
        return;
    }
    // Replaces the table as a whole; pointers into the old one dangle once its last shared_ptr is
    // gone. The maps of created ads are left as they are.
    a->広告設定の塊 = std::move(table);
}

void registerAdComponents() {
    auto& r = plat::ComponentRegistry::instance();
    r.add<Ad>("Ad");
    r.add<NendBannerAttach>("NendBannerAttach");
    r.add<WebBannerAttach>("WebBannerAttach");
    r.add<plat::ads::nend::QuorbelNendAdBanner>("QuorbelNendAdBanner");
    r.add<NendInterstatialAttach>("NendInterstatialAttach");
    r.add<IronInterstatialAttach>("IronInterstatialAttach");
    r.add<NendMovieAttach>("NendMovieAttach");
    r.add<IronMovieAttach>("IronMovieAttach");
    r.add<ZorpIncentiveAttach>("ZorpIncentiveAttach");
    r.add<WebviewWithEasyMargin>("WebviewWithEasyMargin");
    GameEnv::adSlotTableBuilder = buildAdSlotTable;
}

// These are static members and outlive the components that set them. instance_ is not touched
// here; onDestroy clears it.
void resetAdClassState() {
    IronInterstatialAttach::IronSetuped = false;
    IronMovieAttach::IronSetuped = false;
    NendMovieAttach::onstart = nullptr;
    NendMovieAttach::onerror = nullptr;
    NendMovieAttach::onfinish = nullptr;
    IronMovieAttach::onstart = nullptr;
    IronMovieAttach::onerror = nullptr;
    IronMovieAttach::onfinish = nullptr;
    ZorpIncentiveAttach::onfinish = nullptr;
}

}  // namespace com::quorbel::ad
