#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/node.h"

namespace com::quorbel {

struct Size2 {
    float width = 0, height = 0;
};

// The web view: takes a page address, a frame given by margins and handlers for the page's
// messages. It displays nothing: loading, showing, hiding and framing have no effect, and the
// margin operations only log.
class WebviewWithEasyMargin : public plat::Component {
public:
    using Handler = std::function<void(const std::string&)>;

    std::string url;
    Handler CallFromJS;
    Handler CallOnError;
    Handler CallOnLoaded;

    void setCallFromJS(Handler a) { CallFromJS = std::move(a); }
    void setCallOnError(Handler a) { CallOnError = std::move(a); }
    void setCallOnLoaded(Handler a) { CallOnLoaded = std::move(a); }

    // Fills the handlers not yet set with ones that log, then logs the screen size.
    void init();
    // Margins of the rectangle rt on the real screen: rt's corners on a canvas of the given
    // size, origin lower left, scaled to the real screen.
    void setMarginByRectTransform(const plat::Node& rt, Size2 設定キャンバスサイズ, Size2 実画面サイズ);
    void setMargin(int l, int t, int r, int b);
    void setMarginWith画面密度(int l, int t, int r, int b, float 画面密度);
    void setFrame(int x, int y, int width, int height);
    float getAndroid画面密度();
    void LoadUrl(std::string_view u);
    void show(std::string_view u);
    void show();
    void hide();

    // What the page would send; a frontend or a test stands in for the page.
    void deliverFromPage(const std::string& message);
};

// Shortest decimal text of a number, as the log lines write it: 1.6875, 1080, 0.
std::string numberText(double v);
std::string numberText(float v);

// The screen's size in pixels from the environment; 640 x 1136 (logged) when there is none.
Size2 screenSize();

}  // namespace com::quorbel
