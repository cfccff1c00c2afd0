#pragma once
#include <string_view>

#include "framework/canvas.h"
#include "framework/register.h"
#include "framework/scene_object.h"
#include "platform/core/ui.h"
#include "tests/support/engine_fixture.h"

namespace adv = com::quorbel::adv;

// An engine with the framework's components registered, the class-wide state of the framework
// back at program start, and scenes built from text.
class FrameworkFixture : public porumea::test::EngineFixture {
protected:
    FrameworkFixture() {
        plat::registerUiComponents();
        adv::registerFrameworkComponents();
        resetClassState();
    }
    ~FrameworkFixture() override { resetClassState(); }

    static void resetClassState() {
        adv::SceneObject::setキャッシュをする(false);
        adv::SceneObject::キャッシュリセット();
        adv::GameCanvas::cameraSource = nullptr;
    }

    // Any node of that name, inactive ones included; a missing one fails the test.
    plat::Node* node(std::string_view name) { return requireNode(name); }
    adv::SceneObject* so(std::string_view name) {
        plat::Node* n = node(name);
        return n ? n->getComponent<adv::SceneObject>() : nullptr;
    }
    plat::Graphic* graphicOf(std::string_view name) {
        plat::Node* n = node(name);
        return n ? n->getComponent<plat::Graphic>() : nullptr;
    }
};
