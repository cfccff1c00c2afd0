#pragma once
#include <string>
#include <string_view>

#include "framework/animator_bridge.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

// The boot, title and select screens. They have a namespace of their own because a class
// named select would be hidden by the C library's select() in the global one.
namespace entry {

// The first scene's script: adds the environment, has it download the settings, creates the ad
// slots, sets the frame rate, installs the resume handler, sends the install report and then
// changes to the scene its data names.
class boot : public plat::Component {
public:
    static constexpr std::string_view kEnvironmentScene = "MyGameAsset/Scene/gameenv";
    static constexpr std::string_view インストールPHP = "i.php?os=#OS#&version=#バージョン#&aid=#aid#&u=#固有ID#";
    static constexpr std::string_view kLoadingFailed = "ローディングに失敗した。アプリを起動しません。";
    static constexpr std::string_view kReportFailed = "cannt load confstring";
    static constexpr std::string_view kRewardJustShown =
        "広告報酬発生直後は再開イベントが発生しちゃう。インターステシャルは表示しない";
    static constexpr std::string_view kResumeInterstitial = "起動後インターステシャル";

    // The settings document has been loaded in this run of the program.
    static inline bool confloaded = false;
    bool アニメ再生完了 = false;
    std::string 次のシーン名;
    plat::Weak<com::quorbel::adv::GameAnimatorBridge> animBridge;

    // Scene data: 次のシーン名.
    void configure(plat::Fields& f) override;
    void awake() override;
    void start() override;
    void update() override;

    plat::Routine インストール通知();
    void エラー表示();
    static void バナー広告作成();
    static void インターステシャル広告作成();
    static void 動画広告作成();

    // The completion action of the settings step.
    static void onSettingsLoaded();
    // What the environment runs when the app comes back to the foreground.
    static void showResumeInterstitial();
    // The address of the install report.
    static std::string installReportUrl();

    bool sceneChangeRequested() const { return sceneChangeRequested_; }

private:
    plat::Routine bootSequence();
    bool sceneChangeRequested_ = false;
};

}  // namespace entry
