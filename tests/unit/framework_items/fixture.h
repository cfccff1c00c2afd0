#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "framework/register_ui.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace adv = com::quorbel::adv;

// An engine with the framework's item, animation and notification components registered, and
// scenes built from text.
class ItemsFixture : public ::testing::Test {
protected:
    ItemsFixture() {
        plat::Log::setEcho(false);
        plat::Log::clear();
        plat::registerUiComponents();
        adv::registerFrameworkUiComponents();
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

    // A tap at the centre of the node, through hit testing.
    plat::HitResult tap(std::string_view name) {
        plat::Box b = node(name)->worldBox();
        return engine.tapNow(plat::Engine::toScreen(b.cx(), b.cy()));
    }

    static size_t linesContaining(plat::LogLevel level, std::string_view text, size_t from = 0) {
        size_t n = 0;
        const auto& lines = plat::Log::lines();
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].level == level && lines[i].text.find(text) != std::string::npos) ++n;
        return n;
    }

    plat::Engine engine;
};
