#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "framework/scene_object.h"
#include "framework/views.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "shell/dialogue_lines.h"
#include "shell/many_item_box.h"
#include "shell/text_area.h"

class gamefront;

// The shell base of every stage: a stage adds one to its own object when it is created, stores
// its set-up in onCompleteSetup, and the base brings in the shell scenes, binds the shell's
// buttons, finds the views, item box and front layer for the stage and then runs that set-up.
// It also records clears and opens the end screens.
class gamebase : public plat::Component {
public:
    using SceneObject = com::quorbel::adv::SceneObject;
    using Action = std::function<void()>;

    static constexpr std::string_view kFrontScene = "MyGameAsset/Scene/gamefront";
    static constexpr std::string_view kCommonItemsScene = "MyGameAsset/Scene/commonitems";
    static constexpr std::string_view kUiScene = "MyGameAsset/Scene/ui";
    static constexpr std::string_view kEnvScene = "MyGameAsset/Scene/gameenv";
    static constexpr std::string_view kNormal = "normal";
    static constexpr std::string_view kUp = "up";
    // Where the debug panel waits while it is not shown.
    static constexpr float kDebugPanelAway = 1000;
    // How long the start-up waits for an environment scene it added.
    static constexpr int kEnvironmentWaitFrames = 10;

    plat::Weak<com::quorbel::adv::GameViews> Views;
    plat::Weak<com::quorbel::adv::GameViewsForFront> UpViews;
    plat::Weak<manyItemBox> itembox;
    plat::Weak<TextArea> infolabel;
    plat::Weak<gamefront> front;
    Action onCompleteSetup;
    bool スクロール表示中 = false;
    bool アイテムアップ中 = false;
    // Which footer banner is wanted: "normal" (フッター) or "up" (フッターアップ). Class-wide;
    // every stage scene starts at "normal".
    static inline std::string 現在のフッター = "normal";
    bool テキスト表示中 = false;
    // The dialogue lines: セリフテキスト, セリフ表示中 and 実行中脚本 live there.
    DialogueLines セリフ{*this};
    // Set by the stage: the hint id its hint button would open now. Play scripts read it.
    std::function<std::string()> hintIdSource;

    void awake() override;
    void start() override;

    plat::Routine setupGameEnv();
    plat::Routine wait1frame(Action a);
    void setup();
    bool setupDone() const { return setupDone_; }

    void setup_serifu() { セリフ.setup_serifu(); }
    void セリフセット(const std::string& key) { セリフ.セリフセット(key); }
    void セリフ表示() { セリフ.セリフ表示(); }
    void セリフ閉じる() { セリフ.セリフ閉じる(); }
    void onTapセリフ送りボタン(SceneObject* me) { セリフ.onTapセリフ送りボタン(me); }
    void onTapセリフ閉じるボタン(SceneObject* me) { セリフ.onTapセリフ閉じるボタン(me); }
    void set設定終了(Action a) { onCompleteSetup = std::move(a); }

    // The close button; the stages call it with no object after a lock or an item use.
    void onTap閉じるボタン(SceneObject* me = nullptr);
    void onShowアップ画面(const std::string& upname);
    void onShowCallアイテムボックス(const std::string& itemname);
    void フッター入換(std::string_view kind);
    void フッター表示();
    void フッターヘッダー非表示();
    void フッターヘッダー表示() { フッター表示(); }
    void ゲーム画面復帰() { フッター表示(); }
    void onTapHELPボタン(SceneObject* me);
    void onTapアイテム右ボタン(SceneObject* me);
    void onTapアイテム左ボタン(SceneObject* me);
    void onTapDEBUGボタン(SceneObject* me);
    void onTap左ボタン(SceneObject* me);
    void onTap右ボタン(SceneObject* me);
    void onShow情報テキスト() {}

    // Clear record and end screens.
    void クリア記録();
    void ジョイント表示();
    void ジョイント表示_2();
    void オールクリア表示();
    void クリア表示();
    plat::Routine クリア通知(std::string stage);
    plat::Routine クリア状態通知(std::string stage);
    // The address of the clear notice for a stage number text.
    static std::string clearNoticeUrl(const std::string& stage);

private:
    void requestShellScenes();
    void startSetupNextFrame();
    // Binds a shell button to a handler of this base; a tap after the base is gone does nothing.
    void bind(std::string_view object, void (gamebase::*handler)(SceneObject*));
    void applyCloseButtonMargin();
    plat::Routine sendClearNotice(std::string stage, bool prefixed);

    bool setupDone_ = false;
};
