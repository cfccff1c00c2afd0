#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ad/ad_waku_vars.h"
#include "ad/attach.h"
#include "ad/zorp_incentive_attach.h"
#include "platform/core/node.h"
#include "platform/core/random.h"

namespace pugi {
class xml_document;
}

namespace com::quorbel::ad {

// The ad manager, a component of a scene object that the scene data provides. It creates the
// ad of a slot on request on a child object of its own, keeps it by slot name and hands it
// out through the class-wide getters. The first live manager is the instance; a later one
// logs and stays out.
class Ad : public plat::Component {
public:
    static constexpr std::string_view kIncentiveSlot = "インセンティブ広告";

    bool dumpbutton_placeholder = false;
    std::shared_ptr<AdWakuVars> 広告設定の塊;
    std::map<std::string, plat::Weak<IBannerAttach>, std::less<>> 作成バナー一覧;
    std::map<std::string, plat::Weak<IInterstitialAttach>, std::less<>> 作成インターステシャル一覧;
    std::map<std::string, plat::Weak<IMovieAttach>, std::less<>> 作成動画広告一覧;
    plat::Weak<ZorpIncentiveAttach> インセンティブ広告;

    static Ad* instance() { return instance_.get(); }

    void configure(plat::Fields& f) override;
    void awake() override;
    void onDestroy() override;

    void setup(std::shared_ptr<AdWakuVars> x) { 広告設定の塊 = std::move(x); }
    // The draw source of the provider draws; the process's random source unless a test sets one.
    void setRandom(plat::Random* r) { random_ = r; }

    void バナー作成(std::string_view name);
    IInterstitialAttach* インターステシャル作成(std::string_view name);
    IMovieAttach* 動画広告作成(std::string_view name);
    void インセンティブ広告作成();

    static IBannerAttach* getバナー(std::string_view name);
    static IInterstitialAttach* getインターステシャル(std::string_view name);
    static IMovieAttach* get動画広告(std::string_view name);
    static ZorpIncentiveAttach* getインセンティブ広告();

    std::string ToString() const;
    void dump() const;

private:
    enum class Kind { Banner, Interstitial, Movie, Incentive };
    // The slot and the drawn provider, or none with the log line of the failure.
    const 枠情報* slotFor(std::string_view name, Kind kind, const 広告ASP*& drawn);
    bool alreadyCreated(std::string_view name, Kind kind) const;
    plat::Node* newChild();
    void dropChild(plat::Node* n);

    static plat::Weak<Ad> instance_;
    plat::Random* random_ = nullptr;
};

// Builds the slot table from a settings document into the live manager; the environment's
// settings step calls it. Without a manager it logs and does nothing.
void buildAdSlotTable(const pugi::xml_document& doc);

// Registers the ad components for scene data and connects the slot table to the settings step.
void registerAdComponents();

// Back to the state at program start: the class-wide flags and callbacks of the attachments.
// For a restart of the app within one process.
void resetAdClassState();

}  // namespace com::quorbel::ad
