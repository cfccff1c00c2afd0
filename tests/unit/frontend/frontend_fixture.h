#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/ui.h"
#include "platform/fx/particle_burst.h"

namespace frontendtest {

// An engine per test with the UI and effect components; scenes from text, loaded at once.
class FrontendTest : public ::testing::Test {
protected:
    FrontendTest() {
        plat::Log::setEcho(false);
        plat::Log::clear();
        plat::registerUiComponents();
        plat::registerFxComponents();
        plat::Resources::current().clear();
        plat::Resources::current().setAssetsDir("no-such-assets");
    }
    ~FrontendTest() override { plat::Resources::current().clear(); }

    plat::Scene* load(const std::string& text, bool additive = true) {
        auto errors = engine.scenes().addSceneText(text, "test.scene");
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
        auto parsed = plat::parseSceneText(text, "test.scene");
        if (!parsed.scene) return nullptr;
        plat::Scene* s = engine.scenes().loadNow(parsed.scene->path, additive);
        if (!s)
            for (const auto& l : plat::Log::lines()) ADD_FAILURE() << l.text;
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

    plat::Engine engine;
};

}  // namespace frontendtest
