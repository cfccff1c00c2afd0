/*
 * Builds request addresses on the configured server; any #name# marks stay in the text until a
 * caller passes it to Util::replaceUrl.
 */
#include "env/constans.h"

#include "env/env_config.h"

namespace com::quorbel::adv {

std::string Constans::ゲームURL() { return EnvConfig::server() + "/tarnwick/"; }

std::string Constans::自社広告共通処理URL() {
    return EnvConfig::server() + "/webview/ourapp/ourapp.php?os=#OS#&version=#バージョン#&aid=#aid#&u=#固有ID#";
}

std::string Constans::自社広告リスト共通処理URL() {
    return EnvConfig::server() + "/webview/ourapp/oneapp.php?os=#OS#&version=#バージョン#&aid=#aid#&u=#固有ID#";
}

}  // namespace com::quorbel::adv
