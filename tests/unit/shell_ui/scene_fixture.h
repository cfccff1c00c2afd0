#pragma once
#include <gtest/gtest.h>

#include <string>

#include "env/register_env.h"
#include "framework/register.h"
#include "framework/register_ui.h"
#include "framework/scene_object.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "shell/register_ui.h"

// An engine with the shell's components registered and one scene built from text.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() {
        plat::Log::setEcho(false);
        plat::Log::clear();
        plat::registerUiComponents();
        com::quorbel::adv::registerFrameworkComponents();
        com::quorbel::adv::registerFrameworkUiComponents();
        com::quorbel::adv::registerEnvComponents();
        registerShellUiComponents();
        com::quorbel::adv::SceneObject::キャッシュリセット();
    }

    plat::Scene* load(const std::string& text, const std::string& path) {
        auto errors = engine.scenes().addSceneText(text, path + ".scene");
        for (const auto& e : errors) ADD_FAILURE() << e;
        plat::Scene* s = engine.scenes().loadNow(path, true);
        EXPECT_NE(s, nullptr) << path;
        return s;
    }

    plat::Node* node(std::string_view name) {
        plat::Node* found = nullptr;
        engine.scenes().forEachNode(
            [&](plat::Node& n) {
                if (!found && n.name() == name) found = &n;
            },
            true);
        return found;
    }

    // A tap at the centre of the node, through hit testing.
    plat::HitResult tap(std::string_view name) {
        plat::Node* n = node(name);
        EXPECT_NE(n, nullptr) << name;
        if (!n) return {};
        plat::Box b = n->worldBox();
        return engine.tapNow(plat::Engine::toScreen(b.cx(), b.cy()));
    }

    static size_t errorsContaining(std::string_view text) {
        size_t n = 0;
        for (const auto& l : plat::Log::lines())
            if (l.level == plat::LogLevel::Error && l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    plat::Engine engine;
};
