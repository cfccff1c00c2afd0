#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"
#include "tests/support/engine_fixture.h"

namespace coretest {

// Lifecycle hooks as "id.hook@frame", in the order they ran.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

inline void note(const std::string& who, const std::string& what) {
    plat::Engine* e = plat::Engine::current();
    journal().push_back(who + "." + what + "@" + std::to_string(e ? e->frameCount() : -1));
}

// Scene data's "Probe id=..." records its lifecycle in the journal.
class Probe : public plat::Component {
public:
    std::string id;
    bool logUpdates = false;
    void configure(plat::Fields& f) override {
        id = f.str("id", "probe");
        logUpdates = f.boolean("updates", false);
    }
    void awake() override { note(id, "awake"); }
    void start() override { note(id, "start"); }
    void update() override {
        if (logUpdates) note(id, "update");
    }
    void onDestroy() override { note(id, "destroy"); }
    void onApplicationPause(bool paused) override { note(id, paused ? "pause" : "resume"); }
};

// A component added by code whose update runs a test's function.
class Hook : public plat::Component {
public:
    std::function<void()> onUpdate;
    void update() override {
        if (onUpdate) onUpdate();
    }
};

// Scene data's "View": a panel the loader lays out as a view.
class View : public plat::Component {
public:
    View() { addKind(plat::kKindPanel); }
};

inline void registerTestComponents() {
    auto& r = plat::ComponentRegistry::instance();
    plat::registerUiComponents();
    r.add<Probe>("Probe");
    r.add<View>("View");
    r.setLayoutRole("View", plat::ComponentRegistry::LayoutRole::View);
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// An engine per test with the test components registered; scenes named by their own text.
class CoreTest : public porumea::test::EngineFixture {
protected:
    CoreTest() {
        journal().clear();
        registerTestComponents();
    }

    void addScene(const std::string& text, const std::string& file = "test.scene") {
        auto errors = engine.scenes().addSceneText(text, file);
        EXPECT_TRUE(errors.empty()) << joined(errors);
    }

    plat::Scene* load(const std::string& text, bool additive = true) {
        auto r = plat::parseSceneText(text, "test.scene");
        EXPECT_TRUE(r.errors.empty()) << joined(r.errors);
        if (!r.scene) return nullptr;
        addScene(text, "test.scene");
        plat::Scene* s = engine.scenes().loadNow(r.scene->path, additive);
        EXPECT_NE(s, nullptr) << joined(logErrors());
        return s;
    }

    static std::vector<std::string> logErrors() {
        std::vector<std::string> out;
        for (const auto& l : plat::Log::lines())
            if (l.level == plat::LogLevel::Error) out.push_back(l.text);
        return out;
    }

    // Journal entries of one id, in order.
    static std::vector<std::string> journalOf(std::string_view id) {
        std::vector<std::string> out;
        for (const auto& e : journal())
            if (e.compare(0, id.size() + 1, std::string(id) + ".") == 0) out.push_back(e);
        return out;
    }
};

}  // namespace coretest
