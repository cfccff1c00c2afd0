#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace porumea::test {

// An engine per test with the log captured quietly, and scenes built from text. Each area's
// fixture derives from it and registers the components it needs in its own constructor.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        plat::Log::setEcho(false);
        plat::Log::clear();
    }

    // Adds the text as path + ".scene" and loads it at once; parse errors are test failures.
    plat::Scene* load(const std::string& text, const std::string& path, bool additive = true) {
        auto errors = engine.scenes().addSceneText(text, path + ".scene");
        for (const auto& e : errors) ADD_FAILURE() << e;
        plat::Scene* s = engine.scenes().loadNow(path, additive);
        EXPECT_NE(s, nullptr) << path;
        return s;
    }

    // Any node of that name, inactive ones included; nullptr when there is none.
    plat::Node* node(std::string_view name) {
        plat::Node* found = nullptr;
        engine.scenes().forEachNode(
            [&](plat::Node& n) {
                if (!found && n.name() == name) found = &n;
            },
            true);
        return found;
    }

    // As node, a missing node being a test failure.
    plat::Node* requireNode(std::string_view name) {
        plat::Node* n = node(name);
        if (!n) ADD_FAILURE() << "no node " << name;
        return n;
    }

    // The screen point at the centre of a node, as a player's tap would land.
    plat::ScreenPoint centreOf(std::string_view name) {
        plat::Node* n = node(name);
        EXPECT_NE(n, nullptr) << name;
        if (!n) return {};
        plat::Box b = n->worldBox();
        return plat::Engine::toScreen(b.cx(), b.cy());
    }

    // A tap at the centre of the node, through hit testing.
    plat::HitResult tap(std::string_view name) {
        plat::Node* n = node(name);
        EXPECT_NE(n, nullptr) << name;
        if (!n) return {};
        plat::Box b = n->worldBox();
        return engine.tapNow(plat::Engine::toScreen(b.cx(), b.cy()));
    }

    // Log lines of that level containing the text, from line `from` on.
    static size_t linesContaining(plat::LogLevel level, std::string_view text, size_t from = 0) {
        size_t n = 0;
        const auto& lines = plat::Log::lines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].level == level && lines[i].text.find(text) != std::string::npos) ++n;
        return n;
    }

    plat::Engine engine;
};

}  // namespace porumea::test
