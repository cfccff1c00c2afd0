#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/ui.h"
#include "platform/fx/particle_burst.h"
#include "tests/support/engine_fixture.h"

namespace frontendtest {

// Scene data's "Panel": a full-screen view's panel, as the game's views are.
class Panel : public plat::Component {
public:
    Panel() { addKind(plat::kKindPanel); }
};

// A canvas with a view shown and a view waiting off screen; on the waiting one a thing that
// reaches back onto the screen.
constexpr const char* kTwoViews = R"(scene views
node Canvas
  Canvas
  node shown
    rect 0 0 640 1136
    Panel
    node a
      Image
  node parked
    rect 2000 0 640 1136
    Panel
    node b
      Image
    node reach
      rect -2000 0 100 100
      Image
      Button
)";

// An engine per test with the UI and effect components; scenes from text, loaded at once.
class FrontendTest : public porumea::test::EngineFixture {
protected:
    FrontendTest() {
        plat::registerUiComponents();
        plat::registerFxComponents();
        plat::ComponentRegistry::instance().add<Panel>("Panel");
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
};

}  // namespace frontendtest
