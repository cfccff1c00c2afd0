/*
 * Shows up to three hint levels for one hint id and opens a closed level in return for a rewarded
 * ad. A tap either shows an opened level, asks for the earlier levels, or picks an ad channel and
 * starts a show. The ad callbacks only queue a result; update takes it up in a later frame, keeps
 * one per request and passes it to resolve, which ends the running state and opens the level on a
 * reward. Open flags live in the preferences store, so the screen is always drawn from what was
 * saved.
 */
#include "shell/gamefront_hint.h"

#include <algorithm>

#include "ad/ad.h"
#include "env/game_env.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/io/preferences.h"
#include "shell/gamefront.h"
#include "shell/hint.h"
#include "shell/shell_prefs.h"
#include "shell/text_area.h"

using com::quorbel::GameEnv;
using com::quorbel::ad::Ad;
using com::quorbel::adv::SceneObject;
using 種類 = gamefront_hint::ヒント種類;

namespace {

// What differs between the two reward channels.
struct ChannelText {
    // Both constants below fill these fields by position, so adding or moving a field means
    // changing them in the same order.
    const char* start;
    const char* adNull;
    const char* busy;
    const char* busyOn;
    const char* show;
    const char* busyOff;
};
constexpr ChannelText kVideoText{"動画広告報酬開始", "動画DEBUG ad=null", "動画DEBUG 広告報酬実行中でキャンセル",
                                 "動画DEBUG 広告報酬実行中 = true", "動画DEBUG ad.show",
                                 "動画DEBUG 広告報酬実行中 = false"};
constexpr ChannelText kZorpText{"Zorp広告報酬開始", "Zorp広告DEBUG ad=null", "Zorp広告DEBUG 広告報酬実行中でキャンセル",
                                "Zorp広告DEBUG 広告報酬実行中 = true", "Zorp広告DEBUG ad.show",
                                "Zorp広告DEBUG 広告報酬実行中 = false"};

struct LevelButton {
    種類 level;
    const char* object;
    const char* closed;
    const char* open;
};
constexpr LevelButton kButtons[] = {
    {種類::ヒント1, "ヒントボタン", "Images/Stage/ui/btn_hint_1", "Images/Stage/ui/btn_hint_1_free"},
    {種類::ヒント2, "ヒントボタン2", "Images/Stage/ui/btn_hint_2", "Images/Stage/ui/btn_hint_2_free"},
    {種類::ヒント3, "ヒントボタン3", "Images/Stage/ui/btn_hint_3", "Images/Stage/ui/btn_hint_3_free"},
};

// Without an engine this gives 0, and update then leaves results stamped 0 in the queue, because
// none is older than the current frame.
long long frameNow() {
    plat::Engine* e = plat::Engine::current();
    return e ? e->frameCount() : 0;
}

}  // namespace

// These texts are part of the saved keys: changing one would make levels already opened under it
// read as closed.
std::string_view gamefront_hint::levelName(ヒント種類 level) {
    switch (level) {
        case 種類::ヒント1: return "ヒント1";
        case 種類::ヒント2: return "ヒント2";
        case 種類::ヒント3: return "ヒント3";
    }
    return "ヒント1";
}

void gamefront_hint::setup(gamefront& g) {
    親 = &g;
    plat::Weak<gamefront> parent(&g);
    SceneObject::Find("閉じるボタンinヒント")->onClick([parent](SceneObject* me) {
        if (gamefront* f = parent.get()) f->onTap閉じるボタンinメニュー(me);
    });
    plat::Weak<gamefront_hint> self(this);
    for (const LevelButton& b : kButtons) {
        // The level is handed over with the handler, so one lambda serves all three buttons.
        SceneObject::Find(b.object)->onClick(
            [self](SceneObject* me, 種類 level) {
                if (gamefront_hint* h = self.get()) h->onTapヒントボタン(me, level);
            },
            b.level);
    }
}

void gamefront_hint::ヒント画面表示(const std::string& id) {
    if (gamefront* g = 親.get(); g && g->UIViews) g->UIViews->show(std::string(gamefront::kHint), false);
    else plat::Log::error("ヒント画面を開けません: UIViewsがありません");
    // Remembered for later taps and for ad results, which compare their own id with it. The screen
    // starts at level 1, whose text appears only if that level is open.
    表示中のヒント名 = id;
    ヒント画面描画(id, 種類::ヒント1);
}

void gamefront_hint::setText(std::string_view text) {
    if (TextArea* t = TextArea::Find(kText)) t->settext(std::string(text));
    else plat::Log::error("TextAreaが見つかりません name=" + std::string(kText));
}

// Redraws all three buttons but shows the text of one level. With flags 1, 0, 0 and level ヒント2,
// the first button gets its open image and the text is cleared.
void gamefront_hint::ヒント画面描画(const std::string& id, ヒント種類 level) {
    const auto flags = ヒント状況取得(id);
    const auto texts = ヒント内容取得(id);
    for (const LevelButton& b : kButtons)
        SceneObject::Find(b.object)->set画像(flags[static_cast<int>(b.level)] == 1 ? b.open : b.closed);
    const int i = static_cast<int>(level);
    setText(flags[i] == 1 ? texts[i] : std::string());
}

int gamefront_hint::ヒント状況取得(const std::string& id, ヒント種類 level) {
    plat::Preferences* p = shellprefs::store("ヒント状況取得");
    // The key is the id followed by the level name, so id "a" at level 2 reads "aヒント2". A missing
    // key or store counts as closed.
    return p ? static_cast<int>(p->getInt(id + std::string(levelName(level)), 0)) : 0;
}

std::array<int, 3> gamefront_hint::ヒント状況取得(const std::string& id) {
    return {ヒント状況取得(id, 種類::ヒント1), ヒント状況取得(id, 種類::ヒント2), ヒント状況取得(id, 種類::ヒント3)};
}

std::array<std::string, 3> gamefront_hint::ヒント内容取得(const std::string& id) {
    return {hint::getヒント1(id), hint::getヒント2(id), hint::getヒント3(id)};
}

void gamefront_hint::ヒント開放(const std::string& id, ヒント種類 level) {
    const std::string key = id + std::string(levelName(level));
    plat::Log::info("動画DEBUG ヒント開放=" + id);
    plat::Log::info("動画DEBUG ヒント開放=" + key);
    plat::Preferences* p = shellprefs::store("ヒント開放");
    if (!p) return;
    p->setInt(key, 1);
    // A refused flush is only logged; the caller goes on and redraws from the flags.
    if (!p->flush()) plat::Log::error("ヒント開放: the store refused the write: " + p->lastError());
}

// Levels open in order: with flags 1, 0, 0 a tap on ヒント3 only shows the message asking for levels
// 1 and 2, and no ad starts. An opened level is shown before these checks.
void gamefront_hint::onTapヒントボタン(SceneObject*, ヒント種類 level) {
    const std::string id = 表示中のヒント名;
    GameEnv::se再生("ok");
    const auto flags = ヒント状況取得(id);
    if (flags[static_cast<int>(level)] == 1) {
        ヒント画面描画(id, level);
        return;
    }
    if (level == 種類::ヒント2 && flags[0] != 1) {
        setText(kNeedLevel1);
        return;
    }
    if (level == 種類::ヒント3 && (flags[0] != 1 || flags[1] != 1)) {
        setText(kNeedLevels12);
        return;
    }
    const int share = shellprefs::getNumber(kShareKey, "100", 100);
    const int r = plat::Random::current().range(0, 100);
    // The share is the Zorp part of the draw: with a share of 30, a draw of 12 goes to Zorp and a
    // draw of 30 to the video.
    if (share > r) Zorp広告報酬(id, level);
    else 動画広告報酬(id, level);
}

void gamefront_hint::Zorp広告報酬(const std::string& id, ヒント種類 level) { reward(Channel::Zorp, id, level); }

void gamefront_hint::動画広告報酬(const std::string& id, ヒント種類 level) { reward(Channel::Video, id, level); }

void gamefront_hint::reward(Channel channel, const std::string& id, ヒント種類 level) {
    const ChannelText& t = channel == Channel::Video ? kVideoText : kZorpText;
    plat::Log::info(t.start);
    com::quorbel::ad::IMovieAttach* video = nullptr;
    com::quorbel::ad::ZorpIncentiveAttach* zorp = nullptr;
    // Just one of the two pointers is looked up, so testing video later is enough to tell the
    // channels apart.
    if (channel == Channel::Video) video = Ad::get動画広告(kVideoSlot);
    else zorp = Ad::getインセンティブ広告();
    if (!video && !zorp) {
        plat::Log::info(t.adNull);
        return;
    }
    // One show at a time: a second request would replace runningRequest_ and turn the first result
    // into a late one.
    if (広告報酬実行中) {
        plat::Log::info(t.busy);
        return;
    }
    広告報酬実行中 = true;
    plat::Log::info(t.busyOn);
    // Numbers start at 1, which leaves 0 free to mean that no request is awaited.
    const int request = ++lastRequest_;
    runningRequest_ = request;
    // The screen may be gone when an SDK reports: a dead screen is skipped.
    plat::Weak<gamefront_hint> self(this);
    // The id is captured as a copy, since the caller's string is gone by the time the ad reports.
    auto onFinish = [self, request, channel, id, level](bool skipped) {
        if (gamefront_hint* h = self.get())
            h->queue({request, skipped ? Outcome::Skipped : Outcome::Reward, channel, id, level, frameNow()});
    };
    auto onError = [self, request, channel, id, level] {
        if (gamefront_hint* h = self.get()) h->queue({request, Outcome::Error, channel, id, level, frameNow()});
    };
    if (video) {
        video->setOnFinish(onFinish);
        video->setOnError(onError);
    } else {
        zorp->setOnFinish(onFinish);
        zorp->setOnError(onError);
    }
    // The mark and both callbacks are in place before show, so they already apply if the ad
    // reports or the app resumes early.
    shellprefs::setString(kRewardMark, "yes");
    plat::Log::info(t.show);
    if (video) video->show();
    else zorp->show();
}

void gamefront_hint::queue(Pending p) { pending_.push_back(std::move(p)); }

void gamefront_hint::update() {
    if (pending_.empty()) return;
    const long long now = frameNow();
    std::vector<Pending> due;
    std::vector<Pending> later;
    // A result queued in frame 50 stays when update runs in frame 50 and is handled in 51. This
    // gives a skip and a reward reported together the chance to meet in one batch.
    for (auto& p : pending_) (p.frame < now ? due : later).push_back(std::move(p));
    // Put back before resolve runs, so a result queued meanwhile is not overwritten.
    pending_ = std::move(later);
    // One result per request: a reward wins over a skip or an error reported for the same show.
    std::vector<Pending> chosen;
    // If request 3 reports a skip and then a reward in one batch, the reward takes the skip's
    // place; otherwise the first report stays.
    for (auto& p : due) {
        auto it = std::find_if(chosen.begin(), chosen.end(), [&](const Pending& c) { return c.request == p.request; });
        if (it == chosen.end()) chosen.push_back(std::move(p));
        else if (p.outcome == Outcome::Reward && it->outcome != Outcome::Reward) *it = std::move(p);
    }
    for (const auto& p : chosen) resolve(p);
}

void gamefront_hint::resolve(const Pending& p) {
    const ChannelText& t = p.channel == Channel::Video ? kVideoText : kZorpText;
    if (p.request != runningRequest_) {
        // A late report of a show whose result has been handled: a reward still opens its level.
        if (p.outcome != Outcome::Reward) return;
        plat::Log::info("遅れて届いた広告報酬を反映します id=" + p.id);
        onFinishインセンティブ(p.id, p.level);
        return;
    }
    // Cleared before the outcome is handled, so a further report of the same request takes the
    // late path above: a reward then opens its level, and anything else is dropped.
    runningRequest_ = 0;
    if (p.outcome == Outcome::Error) {
        plat::Log::info(t.busyOff);
        広告報酬実行中 = false;
        // No ad ran, so the next resume is the player's own and shows its interstitial.
        shellprefs::setString(kRewardMark, "no");
        setText(p.channel == Channel::Video ? kVideoError : kZorpError);
        return;
    }
    if (p.channel == Channel::Zorp) plat::Log::info("Zorp広告DEBUG setOnFinish");
    if (p.outcome == Outcome::Skipped) {
        plat::Log::info("スキップされました");
        広告報酬実行中 = false;
        if (p.channel == Channel::Video) setText(kVideoSkipped);
        return;
    }
    if (p.channel == Channel::Video) plat::Log::info("動画DEBUG setOnFinish");
    広告報酬実行中 = false;
    onFinishインセンティブ(p.id, p.level);
    plat::Log::info(t.busyOff);
}

// The flag is saved before drawing because the drawing reads it back; in the other order the level
// would still look closed and its text stay empty.
void gamefront_hint::onFinishインセンティブ(const std::string& id, ヒント種類 level) {
    ヒント開放(id, level);
    // Another hint on screen keeps its own text; the opened level shows when its id comes back.
    if (id == 表示中のヒント名) ヒント画面描画(id, level);
}
