#pragma once
#include <functional>

#include "platform/core/node.h"
#include "platform/core/routine.h"
#include "platform/core/ui.h"

namespace com::quorbel::adv {

// The component on each canvas: gives the canvas the environment object's camera.
class GameCanvas : public plat::Component {
public:
    enum class 画面向き { 縦 = 0, 横 = 1 };

    int 表示レイヤー順 = 0;
    画面向き 縦横 = 画面向き::縦;

    // Set by the environment object, which lives on a floor above: its camera for canvases,
    // or null while it does not exist yet.
    static inline std::function<plat::Camera*()> cameraSource;

    // The data's 表示レイヤー順, when given, becomes the canvas's sorting order.
    void configure(plat::Fields& f) override;
    // Starts the camera set-up.
    void awake() override;

    // Looks for the camera every 5 frames until there is one.
    plat::Routine setupCamera();

private:
    bool orderGiven_ = false;
};

}  // namespace com::quorbel::adv
