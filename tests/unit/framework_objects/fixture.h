#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "framework/canvas.h"
#include "framework/register.h"
#include "framework/scene_object.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace adv = com::quorbel::adv;

// An engine with the framework's components registered, the class-wide state of the framework
// back at program start, and scenes built from text.
class FrameworkFixture : public ::testing::Test {
protected:
    FrameworkFixture() {
        plat::Log::setEcho(false);
        plat::Log::clear();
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

    plat::Scene* load(const std::string& text, const std::string& path, bool additive = true) {
        auto errors = engine.scenes().addSceneText(text, path + ".scene");
        for (const auto& e : errors) ADD_FAILURE() << e;
        plat::Scene* s = engine.scenes().loadNow(path, additive);
        EXPECT_NE(s, nullptr) << path;
        return s;
    }

    // Any node of that name, inactive ones included.
    plat::Node* node(std::string_view name) {
        plat::Node* found = nullptr;
        engine.scenes().forEachNode(
            [&](plat::Node& n) {
                if (!found && n.name() == name) found = &n;
            },
            true);
        if (!found) ADD_FAILURE() << "no node " << name;
        return found;
    }
    adv::SceneObject* so(std::string_view name) {
        plat::Node* n = node(name);
        return n ? n->getComponent<adv::SceneObject>() : nullptr;
    }
    plat::Graphic* graphicOf(std::string_view name) {
        plat::Node* n = node(name);
        return n ? n->getComponent<plat::Graphic>() : nullptr;
    }
    // The screen point at the centre of a node, as a player's tap would land.
    plat::ScreenPoint centreOf(std::string_view name) {
        plat::Box b = node(name)->worldBox();
        return plat::Engine::toScreen(b.cx(), b.cy());
    }

    static size_t linesContaining(plat::LogLevel level, std::string_view text) {
        size_t n = 0;
        for (const auto& l : plat::Log::lines())
            if (l.level == level && l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    plat::Engine engine;
};
