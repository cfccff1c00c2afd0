/*
 * Builds the small world the shell tests run in: an engine with fake services, the real shell
 * scenes and a miniature stage. The constructor registers components and adds scene texts without
 * loading them; a test then calls environmentReady(), fakeAds() if it wants fake ads, and
 * enterStage(), in that order. The remaining helpers look things up by name in what is loaded.
 * Static state of the ad and scene classes outlives a test, so it is reset at both ends.
 */
#include "shell_world.h"

#include <fstream>
#include <sstream>

#include "env/register_env.h"
#include "framework/register.h"
#include "framework/register_ui.h"
#include "framework/views.h"
#include "platform/core/component_registry.h"
#include "platform/core/ui.h"
#include "shell/register.h"
#include "shell/text_area.h"

namespace shelltest {
namespace {

// The smallest stage the shell tests need: one background with a button, and close-up views, two
// of them named after items so that inspecting such an item has a view to open. MiniStage in it is
// the component registered by the constructor.
constexpr const char* kStage = R"(scene Test/Scene/st80
node st80
  Canvas sorting=0
  GameCanvas
  MiniStage
  node Views
    rect stretch
    GameViews
    node bg01
      GameView
      node 透明_a
        SceneObject
        Image
        Button
  node UpViews
    rect stretch
    GameViewsForFront
    node up_a
      GameView
    node up_b
      GameView
    node z_itm_key
      GameView
    node z_itm_coin
      GameView
)";

constexpr const char* kShellScenes[] = {"gameenv.scene", "gamefront.scene", "commonitems.scene", "ui.scene"};

// Targets of the front layer's buttons: empty scenes that only need to load.
constexpr const char* kTargets[] = {"st3", "st9", "st10", "title", "select"};

}  // namespace

// Adds the gamebase in code and hooks into the end of its set-up, where the counter and the frame
// number are recorded and bg01 is shown. The callback holds a weak reference, so it does nothing
// if the stage is gone by then.
void MiniStage::awake() {
    gamebase* b = node().addComponent<gamebase>();
    基礎 = b;
    plat::Weak<MiniStage> self(this);
    b->onCompleteSetup = [self] {
        MiniStage* s = self.get();
        if (!s) return;
        ++s->setups;
        s->setupFrame = plat::Engine::current()->frameCount();
        if (auto* v = s->基礎->Views.get()) v->show("bg01", false);
    };
}

ShellWorld::ShellWorld() {
    // Registration comes before the scene texts are added further down, as these name components
    // by their registered names.
    plat::registerUiComponents();
    com::quorbel::adv::registerFrameworkComponents();
    com::quorbel::adv::registerFrameworkUiComponents();
    com::quorbel::adv::registerEnvComponents();
    ad::registerAdComponents();
    registerShellComponents();
    plat::ComponentRegistry::instance().add<MiniStage>("MiniStage");
    // Statics may still hold values from an earlier test in the same process.
    ad::resetAdClassState();
    SceneObject::setキャッシュをする(false);
    SceneObject::キャッシュリセット();
    gamebase::現在のフッター = "normal";

    // The settings are filled in before the engine is given its services, so code that asks for
    // them finds complete values.
    config->set("server", kServer);
    config->set("cipher_key", kKey);
    config->set("cipher_iv", kIv);
    config->set("review_url", "https://example.invalid/review-from-config");
    engine.setService<plat::Config>(config);
    engine.setService<plat::Preferences>(prefs);
    engine.setService<plat::Http>(http);
    engine.setService<plat::Audio>(audio);
    engine.setService<plat::UrlOpener>(urls);
    // Every request is answered with an empty 200 unless a test scripts it.
    http->setHandler([](const std::string&) { return plat::HttpResult::response(200, ""); });

    for (const char* file : kShellScenes) {
        const std::string path = std::string(PORUMEA_SOURCE_DIR) + "/scenes/" + file;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) ADD_FAILURE() << "cannot read " << path;
        // Each problem found in a scene text becomes a test failure of its own, with the others
        // still reported.
        for (const auto& e : engine.scenes().addSceneText(text.str(), path)) ADD_FAILURE() << e;
    }
    for (const auto& e : engine.scenes().addSceneText(kStage, "st80.scene")) ADD_FAILURE() << e;
    for (const char* t : kTargets) {
        const std::string text = std::string("scene Test/Scene/") + t + "\nnode " + t + "\n";
        for (const auto& e : engine.scenes().addSceneText(text, std::string(t) + ".scene")) ADD_FAILURE() << e;
    }
}

// The engine goes down first, while the fakes are still there; resetting the statics afterwards
// also clears what the shutdown may have left in them.
ShellWorld::~ShellWorld() {
    engine.shutdown();
    ad::resetAdClassState();
    plat::Random::set(nullptr);
    SceneObject::setキャッシュをする(false);
    SceneObject::キャッシュリセット();
}

void ShellWorld::environmentReady() {
    ASSERT_NE(engine.scenes().loadNow("gameenv", true), nullptr);
    GameEnv* env = GameEnv::instance();
    ASSERT_NE(env, nullptr);
    // Marks the set-up as done by hand, so tests need not wait for the environment to finish it.
    env->設定完了しているか = true;
}

void ShellWorld::fakeAds() {
    ad::Ad* manager = ad::Ad::instance();
    ASSERT_NE(manager, nullptr) << "the environment scene holds the ad manager";
    for (const char* slot : {"フッター", "フッターアップ", "レクタングル"}) {
        auto* b = manager->node().addChild(std::string("fake-") + slot)->addComponent<FakeBanner>();
        b->slot = slot;
        // The banners share one log, which keeps the order of calls across slots, such as the
        // footer shown before the upper footer is hidden.
        b->log = banners;
        manager->作成バナー一覧[slot] = b;
    }
    video = manager->node().addChild("fake-video")->addComponent<FakeMovie>();
    manager->作成動画広告一覧["ヒント動画"] = video;
}

// Asks for the move and then steps up to eight frames, returning at the first one where a stage
// reports a finished set-up. Running out of frames fails the test but does not stop it.
void ShellWorld::enterStage(const std::string& scene) {
    GameEnv::シーン移動(scene);
    for (int i = 0; i < 8; ++i) {
        engine.step();
        if (MiniStage* s = stage(); s && s->setups > 0) return;
    }
    ADD_FAILURE() << "the stage's set-up did not run";
}

// Null while no st80 node is loaded; base() and hintScreen() pass a missing owner on as null in
// the same way.
MiniStage* ShellWorld::stage() {
    plat::Node* n = node("st80");
    return n ? n->getComponent<MiniStage>() : nullptr;
}

gamebase* ShellWorld::base() {
    MiniStage* s = stage();
    return s ? s->基礎.get() : nullptr;
}

gamefront_hint* ShellWorld::hintScreen() {
    gamefront* f = front();
    return f ? f->ヒント画面.get() : nullptr;
}

std::string ShellWorld::text(std::string_view label) {
    // A missing label gives a readable marker instead of an empty string, so a test expecting
    // empty text still fails.
    TextArea* t = TextArea::Find(label);
    return t ? t->shownText() : "<no label " + std::string(label) + ">";
}

bool ShellWorld::tap(std::string_view name) {
    plat::Node* n = node(name);
    if (!n) {
        ADD_FAILURE() << "no object " << name;
        return false;
    }
    plat::Box b = n->worldBox();
    // Taps the centre of the node's box through the engine's own hit test. The result is true only
    // if the button hit sits on this very node, so one covered by another button gives false.
    plat::HitResult r = engine.tapNow(plat::Engine::toScreen(b.cx(), b.cy()));
    return r.clicked && r.button && &r.button->node() == n;
}

bool ShellWorld::active(std::string_view name) {
    SceneObject* o = object(name);
    return o && o->getアクティブ();
}

// Empty also when there is no front layer, so an empty answer alone does not prove that the layer
// is loaded.
std::string ShellWorld::frontView() {
    gamefront* f = front();
    return f && f->UIViews ? f->UIViews->表示中のview名() : std::string();
}

// Counts instead of finding the first, so a scene loaded twice can be told from one loaded once.
size_t ShellWorld::scenesNamed(std::string_view name) {
    size_t n = 0;
    for (const auto& s : engine.scenes().scenes())
        if (s->name() == name) ++n;
    return n;
}

}  // namespace shelltest
