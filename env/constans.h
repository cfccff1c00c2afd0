#pragma once
#include <string>
#include <string_view>

namespace com::quorbel::adv {

// The app's fixed request values and the addresses built on the server setting.
class Constans {
public:
    static constexpr std::string_view バンドル名 = "com.quorbelgame.tarnwick";
    static constexpr std::string_view アプリ名 = "ポルメア";
    static constexpr std::string_view バンドルバージョン = "1.0.0";
    static constexpr std::string_view バージョン = "100";
    static constexpr std::string_view OS = "android";
    static constexpr std::string_view aid = "10048";
    static constexpr std::string_view クリア調査PHP =
        "stage.php?os=#OS#&version=#バージョン#&aid=#aid#&u=#固有ID#&last_clear_stage=#ステージ#";

    // The server setting followed by "/tarnwick/".
    static std::string ゲームURL();
    static std::string 自社広告共通処理URL();
    static std::string 自社広告リスト共通処理URL();
};

}  // namespace com::quorbel::adv
