#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"

namespace com::quorbel {

// The one environment object: settings download, scene changes, sound by name, pause and
// resume callbacks, the install id and the frame rate. It survives every scene change; a
// second one destroys itself when created. Used through class-wide operations.
class GameEnv : public plat::Component {
public:
    using Handler = std::function<void()>;

    static constexpr std::string_view 設定PHP = "c.php?os=#OS#&version=#バージョン#&aid=#aid#";
    // Error lines of the settings step.
    static constexpr std::string_view kNoEnvironment = "GameEnvがシーンに存在しない状況でセットアップが行われました";
    static constexpr std::string_view kFailed = "GAMEENV失敗";

    static GameEnv* instance() { return instance_.get(); }

    bool 設定完了しているか = false;
    Handler onアプリ一時停止;
    Handler onアプリ再開;
    Handler onシーン移動;
    int 実際の画面width = 0;
    int 実際の画面height = 0;
    plat::Weak<plat::Camera> Canvas表示用カメラ;

    // Builds the ad slot table from the settings document; set by the ad layer. Runs after the
    // entries are stored and before the callers' completion actions; an error it throws fails
    // the settings step.
    static std::function<void(const pugi::xml_document&)> adSlotTableBuilder;
    // The screen's size in pixels as a frontend reports it; taken when the object is created.
    static void setScreenSize(int width, int height);

    // Scene data: camera = the name of the node whose Camera every canvas draws through; without
    // it the first camera at or below this node.
    void configure(plat::Fields& f) override;
    void awake() override;
    void onApplicationPause(bool paused) override;

    // Downloads the settings document and stores it (entries, ad slot table, onComplete, then
    // set up). Either handler may be empty; onError runs at most once and never after
    // onComplete returned. A call while a download runs joins it.
    static void setup(Handler onComplete初期設定, Handler onError初期設定);
    static bool is設定完了();
    static bool isDownloading();
    // Why the last settings step failed, for the error line of whoever shows it; empty when it
    // has not failed.
    static const std::string& lastSetupError() { return lastSetupError_; }
    // The address of the settings document.
    static std::string settingsUrl();

    static void se再生(std::string_view name);
    static void bgm再生(std::string_view name);
    static void bgm停止(std::string_view name);

    // 32 lowercase hex digits, made once per installation and kept under "uuid".
    static std::string get固有ID();
    static void setフレームレート(int f);

    static void シーン移動(std::string_view name);
    static void シーン移動(int num);
    static void シーン追加(std::string_view name);
    static void シーン削除(std::string_view name);
    // Build number of the scene loaded last by a replacing load; -1 when none.
    static int get現在のシーン番号();
    static float get画面密度();

private:
    struct Caller {
        Handler onComplete;
        Handler onError;
    };
    void 初期設定();
    void onSettings(pugi::xml_document& doc);
    void onSettingsFailed(std::string_view line, std::string reason);
    static void reportError(const Caller& c);
    void findCamera();

    static plat::Weak<GameEnv> instance_;
    static inline std::string lastSetupError_;
    std::vector<Caller> waiting_;
    bool downloading_ = false;
    std::string cameraName_;
};

}  // namespace com::quorbel
