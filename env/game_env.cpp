/*
 * Keeps one environment object alive across scenes and gives the game static calls for settings,
 * sound, scene changes and the install id. The first object to awake becomes the instance, and
 * later copies destroy themselves. setup queues its caller and starts a download unless one is
 * running; onSettings or onSettingsFailed then answers everyone in the queue. The environment
 * counts as set up once at least one completion has run without throwing.
 */
#include "env/game_env.h"

#include <exception>
#include <random>

#include "env/constans.h"
#include "env/util.h"
#include "env/xml_loader.h"
#include "framework/canvas.h"
#include "framework/scene_object.h"
#include "platform/core/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/preferences.h"

namespace com::quorbel {

using adv::Constans;
using adv::GameCanvas;
using adv::SceneObject;

plat::Weak<GameEnv> GameEnv::instance_;
std::function<void(const pugi::xml_document&)> GameEnv::adSlotTableBuilder;

namespace {

// Defaults until setScreenSize is called. awake copies both values, so a later call does not reach
// an environment that is already awake.
int g_screenWidth = 640;
int g_screenHeight = 1136;

plat::Engine* engine() { return plat::Engine::current(); }

template <class T>
T* service() {
    plat::Engine* e = engine();
    return e ? e->service<T>() : nullptr;
}

// Runs an action of the game's own; what it throws is logged, never passed on.
bool runGuarded(const GameEnv::Handler& h, std::string_view what, std::string* error = nullptr) {
    // An empty handler counts as success, which is what lets setup(nullptr, nullptr) finish.
    if (!h) return true;
    try {
        h();
        return true;
    } catch (const std::exception& e) {
        // When error is given, the text goes back to the caller, which does the logging, and
        // nothing is logged here.
        if (error) *error = e.what();
        else plat::Log::error(std::string(what) + ": " + e.what());
    } catch (...) {
        if (error) *error = "unknown error";
        else plat::Log::error(std::string(what) + ": unknown error");
    }
    return false;
}

// Gives 16 random bytes as 32 lowercase hex digits without dashes.
std::string newInstallId() {
    std::random_device rd;
    unsigned char b[16];
    for (int i = 0; i < 16; i += 4) {
        // One draw fills four bytes, lowest byte first, so four draws make the id.
        const unsigned v = rd();
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    // The two masks overwrite only the fixed bits: 0xa7 in byte 6 becomes 0x47, and 0xc5 in byte 8
    // becomes 0x85.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : b) {
        out += kHex[c >> 4];
        out += kHex[c & 0x0f];
    }
    return out;
}

}  // namespace

void GameEnv::setScreenSize(int width, int height) {
    g_screenWidth = width;
    g_screenHeight = height;
}

void GameEnv::configure(plat::Fields& f) { cameraName_ = f.str("camera"); }

void GameEnv::awake() {
    if (GameEnv* first = instance_.get(); first && first != this) {
        // Switched off first, so the copy's stores never wake to replace the live ones.
        node().setActive(false);
        if (plat::Engine* e = engine()) e->destroy(&node());
        return;
    }
    // Persistence is requested for the topmost ancestor, so the whole tree around this node is
    // kept, not just the node itself.
    plat::Node* root = &node();
    while (root->parent()) root = root->parent();
    if (plat::Engine* e = engine()) e->scenes().dontDestroyOnLoad(root);
    instance_ = this;
    実際の画面width = g_screenWidth;
    実際の画面height = g_screenHeight;
    SceneObject::setキャッシュをする(true);
    findCamera();
    // Asks for the instance at each call instead of capturing this, so the source gives null once
    // the environment is gone.
    GameCanvas::cameraSource = [] {
        GameEnv* env = instance();
        return env ? env->Canvas表示用カメラ.get() : nullptr;
    };
}

// A configured name is binding: if it matches no camera node, the error is logged and no other
// camera is tried. Without a name, the first camera found at or below this node is taken.
void GameEnv::findCamera() {
    plat::Node* holder = nullptr;
    if (!cameraName_.empty()) {
        plat::Node* root = &node();
        while (root->parent()) root = root->parent();
        holder = root->name() == cameraName_ ? root : root->findDescendant(cameraName_);
        if (!holder || !holder->getComponent<plat::Camera>()) {
            plat::Log::error("GameEnv: no camera node named " + cameraName_);
            return;
        }
        Canvas表示用カメラ = holder->getComponent<plat::Camera>();
        return;
    }
    std::vector<plat::Camera*> found;
    node().getComponentsInChildren(found, true);
    if (!found.empty()) Canvas表示用カメラ = found.front();
}

void GameEnv::onApplicationPause(bool paused) {
    // Keeps a copy that is not the instance from running the pause and resume actions.
    if (instance() != this) return;
    if (paused)
        runGuarded(onアプリ一時停止, "onアプリ一時停止");
    else
        runGuarded(onアプリ再開, "onアプリ再開");
}

std::string GameEnv::settingsUrl() {
    return Util::replaceUrl(Constans::ゲームURL() + std::string(設定PHP), Util::requestParams());
}

void GameEnv::setup(Handler onComplete初期設定, Handler onError初期設定) {
    Caller caller{std::move(onComplete初期設定), std::move(onError初期設定)};
    GameEnv* env = instance();
    if (!env) {
        plat::Log::error(kNoEnvironment);
        lastSetupError_ = "there is no environment object";
        // With no environment there is no queue to join, so onError runs at once, before setup
        // returns.
        reportError(caller);
        return;
    }
    // Queued before the download check, so a caller that arrives during a download is answered by
    // that download.
    env->waiting_.push_back(std::move(caller));
    if (env->downloading_) {
        plat::Log::info("GameEnv: the settings download is running; this set-up waits for it");
        return;
    }
    env->初期設定();
}

void GameEnv::初期設定() {
    // Set before the download starts, so a reply that came at once could still clear it. The
    // callbacks hold the environment weakly, and a reply after its destruction is dropped.
    downloading_ = true;
    plat::Weak<GameEnv> self(this);
    XmlLoader::download(
        node(), settingsUrl(),
        [self](pugi::xml_document& doc) {
            if (GameEnv* env = self.get()) env->onSettings(doc);
        },
        [self](const std::string& reason) {
            if (GameEnv* env = self.get()) env->onSettingsFailed(kFailed, reason);
        });
}

// Guarded, so one onError that throws does not keep the callers after it from being told.
void GameEnv::reportError(const Caller& c) { runGuarded(c.onError, "onError初期設定"); }

void GameEnv::onSettingsFailed(std::string_view line, std::string reason) {
    plat::Log::error(line);
    lastSetupError_ = std::move(reason);
    // The queue is taken over and the flag cleared before any handler runs. An onError that calls
    // setup again therefore starts a new download instead of changing the list being walked.
    auto callers = std::move(waiting_);
    waiting_.clear();
    downloading_ = false;
    for (const auto& c : callers) reportError(c);
}

void GameEnv::onSettings(pugi::xml_document& doc) {
    // Same order as in onSettingsFailed, so a handler may call setup again from here too.
    auto callers = std::move(waiting_);
    waiting_.clear();
    downloading_ = false;
    std::string error;
    // Storing the values and building the slot table count as one step: if either throws, every
    // caller gets onError and no completion runs.
    const bool stored = runGuarded(
        [&] {
            XmlLoader::saveVarsToStoreFromXmlLoader(doc);
            if (adSlotTableBuilder) adSlotTableBuilder(doc);
        },
        "", &error);
    if (!stored) {
        plat::Log::error(std::string(kFailed) + "=" + error);
        lastSetupError_ = error;
        for (const auto& c : callers) reportError(c);
        return;
    }
    bool anyCompleted = false;
    // Callers succeed or fail one by one. If the second of three throws, it alone gets its
    // onError, the other two complete, and the environment still counts as set up.
    for (const auto& c : callers) {
        if (runGuarded(c.onComplete, "", &error)) {
            anyCompleted = true;
        } else {
            plat::Log::error(std::string(kFailed) + "=" + error);
            lastSetupError_ = error;
            reportError(c);
        }
    }
    // Only now: while a completion runs the environment does not count as set up.
    if (anyCompleted) 設定完了しているか = true;
}

bool GameEnv::is設定完了() {
    GameEnv* env = instance();
    return env && env->設定完了しているか;
}

bool GameEnv::isDownloading() {
    GameEnv* env = instance();
    return env && env->downloading_;
}

void GameEnv::se再生(std::string_view name) {
    if (auto* a = service<plat::Audio>()) a->play(std::string(name));
}

void GameEnv::bgm再生(std::string_view name) {
    if (auto* a = service<plat::Audio>()) a->playLoop(std::string(name));
}

void GameEnv::bgm停止(std::string_view name) {
    if (auto* a = service<plat::Audio>()) a->stop(std::string(name));
}

std::string GameEnv::get固有ID() {
    plat::Preferences* prefs = service<plat::Preferences>();
    if (!prefs) {
        // Without a store, each call returns a different id.
        plat::Log::error("GameEnv.get固有ID: no preferences store; the id is not kept");
        return newInstallId();
    }
    std::string id = prefs->getString("uuid", "");
    if (!id.empty()) return id;
    id = newInstallId();
    prefs->setString("uuid", id);
    // A refused write is only logged; this call still returns the new id.
    if (!prefs->flush()) plat::Log::error("GameEnv.get固有ID: the store refused the write: " + prefs->lastError());
    return id;
}

void GameEnv::setフレームレート(int f) {
    if (plat::Engine* e = engine()) e->setTargetFrameRate(f);
}

void GameEnv::シーン移動(std::string_view name) {
    // The cache is emptied before the load is requested, so lookups after the move do not return
    // objects of the scene being left.
    SceneObject::キャッシュリセット();
    if (plat::Engine* e = engine()) e->scenes().requestLoad(name, false);
    // Runs right after the request and does not wait for the new scene.
    if (GameEnv* env = instance()) runGuarded(env->onシーン移動, "onシーン移動");
}

void GameEnv::シーン移動(int num) {
    SceneObject::キャッシュリセット();
    if (plat::Engine* e = engine()) e->scenes().requestLoad(num, false);
    if (GameEnv* env = instance()) runGuarded(env->onシーン移動, "onシーン移動");
}

// The loaded scenes stay, so the object cache is kept and onシーン移動 is not run.
void GameEnv::シーン追加(std::string_view name) {
    if (plat::Engine* e = engine()) e->scenes().requestLoad(name, true);
}

void GameEnv::シーン削除(std::string_view name) {
    SceneObject::キャッシュリセット();
    if (plat::Engine* e = engine()) e->scenes().requestUnload(name);
}

// Skips persistent scenes and gives the build index of the first other one, or -1 without an
// engine or such a scene.
int GameEnv::get現在のシーン番号() {
    plat::Engine* e = engine();
    if (!e) return -1;
    for (const auto& s : e->scenes().scenes())
        if (!s->persistent()) return s->buildIndex();
    return -1;
}

// The result is 1.0 for any screen; width and height only go into the log text, taken from the
// environment or, without one, from the values setScreenSize keeps.
float GameEnv::get画面密度() {
    GameEnv* env = instance();
    const int w = env ? env->実際の画面width : g_screenWidth;
    const int h = env ? env->実際の画面height : g_screenHeight;
    // No display metrics off Android: the reference density of one pixel per point.
    const float density = 1.0f;
    plat::Log::info("android.util.DisplayMetrics\nDensity: " + std::to_string(density) + "\nDensityDPI: 160" +
                    "\nHeightPixels: " + std::to_string(h) + "\nWidthPixels: " + std::to_string(w) +
                    "\nScaledDensity: " + std::to_string(density) + "\nXDPI: 160\nYDPI: 160");
    return density;
}

}  // namespace com::quorbel
