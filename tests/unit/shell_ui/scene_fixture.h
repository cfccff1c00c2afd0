#pragma once
#include <gtest/gtest.h>

#include <string>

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
        registerShellUiComponents();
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

    static size_t errorsContaining(std::string_view text) {
        size_t n = 0;
        for (const auto& l : plat::Log::lines())
            if (l.level == plat::LogLevel::Error && l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    plat::Engine engine;
};
