#pragma once
#include <memory>
#include <string_view>

#include "ad/ad_waku_vars.h"
#include "ad/attach.h"
#include "platform/ads/nend.h"

namespace com::quorbel::ad {

class NendMovieAttach;

class MovieAttach {
public:
    static constexpr std::string_view ADTYPE_MOVIE = "movie";

    // nend -> NendMovieAttach, iron -> IronMovieAttach, any other provider none; none for a
    // type that is not "movie". When the slot's first provider sec_a is nend, a second nend
    // attachment of its own is built on the same object first; otherwise there is none.
    static IMovieAttach* 動画広告生成(plat::Node& 割当GO, const 枠情報& w, const 広告ASP& a, const 広告ASP* sec_a);
    static NendMovieAttach* nend動画広告生成(plat::Node& 割当GO, const 広告ASP& a);
};

// A reward request runs from a show that plays a video until it has been reported, exactly
// once, as finish or error. Reports of an attachment that has no request running are ignored.
class NendMovieAttach : public IMovieAttach {
public:
    static inline Action onstart;
    static inline Action onerror;
    static inline FinishAction onfinish;

    ParamList plist{"apikey", "spotid"};
    plat::Weak<IMovieAttach> movieSecond;
    std::unique_ptr<plat::ads::nend::NendAdRewardedVideo> m_RewardedVideoAd;

    void setparam(std::string_view k, std::string_view v) override { plist.set(k, v); }
    void build() override;
    void show() override;
    void setOnStart(Action a) override;
    void setOnFinish(FinishAction a) override;
    void setOnError(Action a) override;
    void setSecondInstance(IMovieAttach* m) override { movieSecond = m; }

    bool requestRunning() const { return requestRunning_; }

private:
    void reportFinish(bool skiped);
    void reportError();
    bool requestRunning_ = false;
};

class IronMovieAttach : public IMovieAttach {
public:
    static inline bool IronSetuped = false;
    static inline Action onstart;
    static inline Action onerror;
    static inline FinishAction onfinish;

    ParamList plist{"appKey"};
    plat::Weak<IMovieAttach> movieSecond;

    void setparam(std::string_view k, std::string_view v) override { plist.set(k, v); }
    void build() override;
    void show() override;
    void setOnStart(Action a) override;
    void setOnFinish(FinishAction a) override;
    void setOnError(Action a) override;
    void setSecondInstance(IMovieAttach* m) override { movieSecond = m; }
    void onApplicationPause(bool paused) override;

    bool requestRunning() const { return requester_.sameAs(this); }

private:
    // The SDK's events are class-wide; they go to the attachment whose show is running.
    static inline plat::Weak<IronMovieAttach> requester_;
    static IronMovieAttach* requester() { return requester_.get(); }
    void reportFinish(bool skiped);
    void reportError();
};

}  // namespace com::quorbel::ad
