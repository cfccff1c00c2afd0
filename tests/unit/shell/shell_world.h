#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ad/ad.h"
#include "ad/attach.h"
#include "env/game_env.h"
#include "framework/game_stat.h"
#include "framework/scene_object.h"
#include "platform/codec/config.h"
#include "platform/core/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/url_opener.h"
#include "platform/io/fake_http.h"
#include "platform/io/preferences.h"
#include "shell/gamebase.h"
#include "shell/gamefront.h"
#include "shell/gamefront_hint.h"
#include "tests/support/engine_fixture.h"

namespace shelltest {

namespace ad = com::quorbel::ad;
using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;

// Every show and hide of the fake banners, in order: "フッター show", "レクタングル hide", ...
struct BannerLog {
    std::vector<std::string> calls;
};

class FakeBanner : public ad::IBannerAttach {
public:
    std::string slot;
    std::shared_ptr<BannerLog> log;
    void setparam(std::string_view, std::string_view) override {}
    void settype(std::string_view) override {}
    void setposition(std::string_view) override {}
    void build() override {}
    void show() override { log->calls.push_back(slot + " show"); }
    void hide() override { log->calls.push_back(slot + " hide"); }
    int getheight() override { return 50; }
};

// A rewarded video that plays nothing: the test reports its finish or error by hand.
class FakeMovie : public ad::IMovieAttach {
public:
    FinishAction finish;
    Action error;
    int shows = 0;
    void setparam(std::string_view, std::string_view) override {}
    void build() override {}
    void show() override { ++shows; }
    void setOnStart(Action) override {}
    void setOnFinish(FinishAction a) override { finish = std::move(a); }
    void setOnError(Action a) override { error = std::move(a); }
    void setSecondInstance(IMovieAttach*) override {}
};

// A stage script reduced to what the shell sees: it adds the base at creation and counts the
// set-ups the base hands it.
class MiniStage : public plat::Component {
public:
    plat::Weak<gamebase> 基礎;
    int setups = 0;
    long long setupFrame = -1;
    void awake() override;
};

// The engine with the shell's components, test doubles for every service, the shell scenes of
// scenes/ and a small stage scene "st80" (with st3, st9, st10, title and select as targets of
// the front layer's buttons).
class ShellWorld : public porumea::test::EngineFixture {
protected:
    ShellWorld();
    ~ShellWorld() override;

public:
    using EngineFixture::engine;
    using EngineFixture::node;

    // The environment scene, marked as set up as boot would leave it.
    void environmentReady();
    // Ad slots as fake banners and a fake hint video.
    void fakeAds();
    // Changes to the scene as GameEnv does and runs frames until the stage's set-up ran.
    void enterStage(const std::string& scene = "st80");
    void frames(int n) { engine.runFrames(n); }

    MiniStage* stage();
    gamebase* base();
    gamefront* front() { return gamefront::current(); }
    gamefront_hint* hintScreen();
    SceneObject* object(std::string_view name) { return SceneObject::FindOrNull(name); }
    std::string text(std::string_view label);
    // A tap at the centre of the object through hit testing; true when its button was clicked.
    bool tap(std::string_view name);
    bool active(std::string_view name);
    // The view shown by the front layer's view set; empty when none.
    std::string frontView();
    std::vector<std::string> bannerCalls() { return banners->calls; }
    void clearBannerCalls() { banners->calls.clear(); }
    bool sceneLoaded(std::string_view name) { return engine.scenes().isLoaded(name); }
    size_t scenesNamed(std::string_view name);

    static bool logged(std::string_view text, size_t from = 0) { return plat::Log::contains(text, from); }
    static size_t count(std::string_view text, size_t from = 0) { return plat::Log::countContaining(text, from); }

    std::shared_ptr<plat::MemoryPreferences> prefs = std::make_shared<plat::MemoryPreferences>();
    std::shared_ptr<plat::FakeHttp> http = std::make_shared<plat::FakeHttp>();
    std::shared_ptr<plat::RecordingAudio> audio = std::make_shared<plat::RecordingAudio>();
    std::shared_ptr<plat::Config> config = std::make_shared<plat::Config>();
    std::shared_ptr<plat::RecordingUrlOpener> urls = std::make_shared<plat::RecordingUrlOpener>();
    std::shared_ptr<BannerLog> banners = std::make_shared<BannerLog>();
    FakeMovie* video = nullptr;

    static constexpr const char* kServer = "http://127.0.0.1:8931";
    static constexpr const char* kKey = "0123456789abcdefghijklmnopqrstuv";
    static constexpr const char* kIv = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
};

}  // namespace shelltest
