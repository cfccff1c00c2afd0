#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "framework/scene_object.h"
#include "platform/core/node.h"
#include "platform/core/object.h"

class gamefront;

// The hint screen of the front layer: three hint levels of the hint id on screen, each opened
// for good after a rewarded ad. Ad results only queue a step; the screen runs it on its next
// frame.
class gamefront_hint : public plat::Component {
public:
    using SceneObject = com::quorbel::adv::SceneObject;

    enum class ヒント種類 { ヒント1 = 0, ヒント2 = 1, ヒント3 = 2 };
    // The level's name, which is part of the open flag's key.
    static std::string_view levelName(ヒント種類 level);

    static constexpr std::string_view kVideoSlot = "ヒント動画";
    static constexpr std::string_view kShareKey = "広告報酬Zorp比率";
    static constexpr std::string_view kRewardMark = "広告報酬発生";
    static constexpr std::string_view kText = "ヒントテキスト";
    static constexpr std::string_view kNeedLevel1 = "ヒント1を開放してください";
    static constexpr std::string_view kNeedLevels12 = "ヒント1及び、ヒント2を開放してください";
    static constexpr std::string_view kVideoSkipped = "再生がキャンセルされました";
    static constexpr std::string_view kVideoError =
        "キャンセルされたか、動画再生でエラーが発生しました。\nネット環境が良いところで再起動後お試しください";
    static constexpr std::string_view kZorpError =
        "Zorp広告でエラーが発生しました。\nネット環境が良いところで再起動後お試しください";

    plat::Weak<gamefront> 親;
    std::string 表示中のヒント名;
    bool 広告報酬実行中 = false;

    void setup(gamefront& g);
    void update() override;

    void ヒント画面表示(const std::string& id);
    void ヒント画面描画(const std::string& id, ヒント種類 level);
    void onTapヒントボタン(SceneObject* me, ヒント種類 level);
    static int ヒント状況取得(const std::string& id, ヒント種類 level);
    static std::array<int, 3> ヒント状況取得(const std::string& id);
    static std::array<std::string, 3> ヒント内容取得(const std::string& id);
    static void ヒント開放(const std::string& id, ヒント種類 level);
    void Zorp広告報酬(const std::string& id, ヒント種類 level);
    void 動画広告報酬(const std::string& id, ヒント種類 level);
    void onFinishインセンティブ(const std::string& id, ヒント種類 level);

    // Results waiting for the next frame.
    size_t pendingCount() const { return pending_.size(); }

private:
    enum class Channel { Video, Zorp };
    enum class Outcome { Reward, Skipped, Error };
    struct Pending {
        int request;
        Outcome outcome;
        Channel channel;
        std::string id;
        ヒント種類 level;
        long long frame;  // queued in this frame; runs in a later one
    };
    void reward(Channel channel, const std::string& id, ヒント種類 level);
    void queue(Pending p);
    void resolve(const Pending& p);
    void setText(std::string_view text);

    std::vector<Pending> pending_;
    int lastRequest_ = 0;
    // The request whose result is awaited; 0 when none runs.
    int runningRequest_ = 0;
};
