/*
 * Turns a rectangle on a design canvas into pixel margins for the real screen and passes page
 * messages to a handler. A caller sets its own handlers first and then calls init, which fills the
 * empty ones. The margin arithmetic is real, but its result ends in the log lines of setMargin.
 */
#include "ad/webview_with_easy_margin.h"

#include <charconv>

#include "env/game_env.h"
#include "platform/core/log.h"

namespace com::quorbel {
namespace {

using plat::Log;

// Replaces one "{0}" at most, so a "{0}" inside the inserted message stays as it is.
std::string replaceFirst(std::string pattern, const std::string& value) {
    auto at = pattern.find("{0}");
    if (at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}

}  // namespace

// Takes whichever notation is shorter, so 100000 comes out as "1e+05".
std::string numberText(double v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Needs its own overload: 0.1f widened to double would print as 0.10000000149011612 instead of
// 0.1.
std::string numberText(float v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

Size2 screenSize() {
    if (GameEnv* e = GameEnv::instance())
        return {static_cast<float>(e->実際の画面width), static_cast<float>(e->実際の画面height)};
    Log::error("WebviewWithEasyMargin: 環境がないので画面サイズを640x1136とします");
    return {640, 1136};
}

void WebviewWithEasyMargin::init() {
    auto logging = [](const char* pattern) {
        // Captures the bare pointer, which stays valid because the patterns are string literals.
        return [pattern](const std::string& m) { Log::info(replaceFirst(pattern, m)); };
    };
    if (!CallFromJS) CallFromJS = logging("CallFromJS[{0}]");
    if (!CallOnError) CallOnError = logging("CallOnError[{0}]");
    if (!CallOnLoaded) CallOnLoaded = logging("CallOnLoaded[{0}]");
    const Size2 s = screenSize();
    Log::info("WebviewWithEasyMargin:画面サイズ width=" + numberText(s.width) + "/heigh=" + numberText(s.height));
}

void WebviewWithEasyMargin::setMarginByRectTransform(const plat::Node& rt, Size2 設定キャンバスサイズ, Size2 実画面サイズ) {
    // The width is the divisor of the scale below; on this path no margins are set.
    if (設定キャンバスサイズ.width <= 0) {
        Log::error("WebviewWithEasyMargin: キャンバスの幅が0です");
        return;
    }
    // One factor taken from the widths serves both axes, so the rectangle keeps its proportions.
    const float k = 実画面サイズ.width / 設定キャンバスサイズ.width;
    // Canvas coordinates with the origin at the lower left, as the margins are counted.
    const plat::Box b = rt.worldBox();
    const float x0 = b.left + 設定キャンバスサイズ.width / 2, y0 = b.bottom + 設定キャンバスサイズ.height / 2;
    // Order: lower left, upper left, upper right, lower right. The margins below use corners 0 and
    // 2, which are opposite each other.
    const float corners[4][3] = {
        {x0, y0, 0}, {x0, y0 + b.height, 0}, {x0 + b.width, y0 + b.height, 0}, {x0 + b.width, y0, 0}};
    Log::info("WebviewWithEasyMargin: 実際の幅:" + numberText(実画面サイズ.width) + "/実際の縦:" +
              numberText(実画面サイズ.height));
    float scaled[4][3];
    for (int i = 0; i < 4; ++i) {
        const float* c = corners[i];
        Log::info("WebviewWithEasyMargin: rtの四隅:" + std::to_string(i) + "/x:" + numberText(c[0]) + "/y=" +
                  numberText(c[1]) + "/z=" + numberText(c[2]));
        for (int j = 0; j < 3; ++j) scaled[i][j] = c[j] * k;
        Log::info("WebviewWithEasyMargin: 実画面サイズで計算した四隅:" + std::to_string(i) + "/x:" +
                  numberText(scaled[i][0]) + "/y=" + numberText(scaled[i][1]) + "/z=" + numberText(scaled[i][2]));
    }
    // Canvas 640x1136 on a 1080x1920 screen gives k = 1.6875. A box with left -320, bottom -568,
    // width 640 and height 100 has its upper right corner at (640, 100), scaled to (1080, 168.75).
    // That yields l 0, bottom 0, r 1080 - 1080 = 0 and t 1920 - 168 = 1752; the casts cut off
    // fractions before the subtraction.
    const int l = static_cast<int>(scaled[0][0]);
    const int bottom = static_cast<int>(scaled[0][1]);
    const int r = static_cast<int>(実画面サイズ.width) - static_cast<int>(scaled[2][0]);
    const int t = static_cast<int>(実画面サイズ.height) - static_cast<int>(scaled[2][1]);
    Log::info("WebviewWithEasyMargin: l:" + std::to_string(l) + "/t:" + std::to_string(t) + "/r:" + std::to_string(r) +
              "/b:" + std::to_string(bottom));
    setMargin(l, t, r, bottom);
}

void WebviewWithEasyMargin::setMargin(int l, int t, int r, int b) {
    Log::info("WebviewWithEasyMargin: webview l=" + std::to_string(l) + "/t=" + std::to_string(t) +
              "/r=" + std::to_string(r) + "/b=" + std::to_string(b));
}

void WebviewWithEasyMargin::setMarginWith画面密度(int l, int t, int r, int b, float 画面密度) {
    Log::info("WebviewWithEasyMargin: webview l=" + std::to_string(l) + "/t=" + std::to_string(t) +
              "/r=" + std::to_string(r) + "/b=" + std::to_string(b) + "/画面密度=" + numberText(画面密度));
}

void WebviewWithEasyMargin::setFrame(int, int, int, int) {}

float WebviewWithEasyMargin::getAndroid画面密度() { return GameEnv::get画面密度(); }

void WebviewWithEasyMargin::LoadUrl(std::string_view) {}
void WebviewWithEasyMargin::show(std::string_view) {}
void WebviewWithEasyMargin::show() {}
void WebviewWithEasyMargin::hide() {}

void WebviewWithEasyMargin::deliverFromPage(const std::string& message) {
    // Calling an empty std::function would throw, and the handler is empty until it is set or init
    // has run.
    if (!CallFromJS) return;
    try {
        CallFromJS(message);
    } catch (const std::exception& e) {
        Log::error(std::string("WebviewWithEasyMargin: ページのメッセージの処理に失敗しました: ") + e.what());
    }
}

}  // namespace com::quorbel
