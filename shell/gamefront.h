#pragma once
#include <functional>
#include <string_view>

#include "framework/scene_object.h"
#include "framework/views.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

class gamefront_hint;

// The front layer over a stage: the menu, how-to, joint, game-over, all-clear and hint screens
// of the view set "UIViews", their buttons, and the rectangle banner. It sets itself up when
// its scene has loaded.
class gamefront : public plat::Component {
public:
    using SceneObject = com::quorbel::adv::SceneObject;

    static constexpr std::string_view kMenu = "メニューview";
    static constexpr std::string_view kHowto = "howtoview";
    static constexpr std::string_view kJointWait = "ジョイント待ちview";
    static constexpr std::string_view kJoint = "ジョイントview";
    static constexpr std::string_view kGameOver = "ジョイントview_2";
    static constexpr std::string_view kAllClear = "オールクリアview";
    static constexpr std::string_view kHint = "ヒントview";
    static constexpr std::string_view kBugReportSubject = "バグ報告[ポルメア:android:100]";
    // Used when neither the settings document nor the configuration names a review page.
    static constexpr std::string_view kDefaultReviewUrl =
        "https://play.google.com/store/apps/details?id=com.quorbelgame.tarnwick";

    plat::Weak<com::quorbel::adv::GameViews> UIViews;
    plat::Weak<gamefront_hint> ヒント画面;
    std::function<void()> onゲーム画面復帰;
    bool 押した = false;

    // The front layer created last; the shell base takes it.
    static gamefront* current() { return current_.get(); }

    void awake() override;
    void setup();

    void ジョイント待ち画面表示();
    void ジョイント待ち画面表示_2();
    void オールクリア画面表示();
    plat::Routine playメニュー画面表示();
    void メニュー画面表示();
    plat::Routine playオールクリア画面表示();
    void howto表示();
    void レクタングル表示();
    void レクタングル非表示();

    plat::Routine onTapジョイント表示(SceneObject* me);
    void ジョイント画面表示();
    void onTapホームボタン(SceneObject* me);
    void onTapSelectボタン(SceneObject* me);
    void onTapNext(SceneObject* me);
    void onTapリトライ(SceneObject* me);
    void onTapリトライ_2(SceneObject* me);
    void onTapバグ報告(SceneObject* me);
    void onTapレビューボタン(SceneObject* me);
    void onTap閉じるボタンinメニュー(SceneObject* me);
    void onTaphowto閉じるボタン(SceneObject* me);

    // The scene a retry loads: "st" followed by the stage under "ステージ".
    static std::string retryScene();
    static std::string nextScene();

private:
    void show(std::string_view view);
    void bind(std::string_view object, void (gamefront::*handler)(SceneObject*));
    plat::Routine playhowto表示();
    // The frame of the last request to add the select screen.
    long long selectRequestedFrame_ = -1;
    static plat::Weak<gamefront> current_;
};
