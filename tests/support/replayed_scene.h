#pragma once
#include <fstream>
#include <initializer_list>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "framework/register.h"
#include "framework/scene_object.h"
#include "platform/core/appearance.h"
#include "platform/core/component_registry.h"
#include "stages/escape/steps.h"
#include "stages/escape/tables.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scene_nodes.h"

namespace porumea::test {

// An escape stage's scene as shipped, built with the game's components, whose pictures a test
// shows and hides as the replay of the saved progress does after the given steps.
class ReplayedScene : public EngineFixture {
protected:
    void loadStage(const std::string& scene) {
        plat::registerUiComponents();
        com::quorbel::adv::registerFrameworkComponents();
        // The stage's own component does nothing here: its steps are what the test switches.
        auto& registry = plat::ComponentRegistry::instance();
        if (!registry.has(scene)) registry.add<StageStandIn>(scene);
        std::ifstream in(std::string(PORUMEA_SOURCE_DIR) + "/scenes/" + scene + ".scene");
        std::ostringstream text;
        text << in.rdbuf();
        if (!load(text.str(), scene))
            for (const auto& l : plat::Log::lines()) ADD_FAILURE() << l.text;
    }

    // Every picture of the scene shown or hidden as the scene file has it, then the pictures of
    // the rules named switched in the order given.
    void replay(std::span<const escape::ReplayRule> rules, std::initializer_list<std::string_view> keys) {
        for (const auto& [name, shown] : atLoad_) picture(name)->set表示可(shown, false);
        for (std::string_view key : keys) {
            const escape::ReplayRule* rule = nullptr;
            for (const auto& r : rules)
                if (r.key == key) rule = &r;
            if (!rule) {
                ADD_FAILURE() << "no replay rule " << key;
                continue;
            }
            escape::forEachStep(escape::parse(rule->effects).steps, [&](const escape::Step& s) {
                if (s.kind != escape::Step::Show && s.kind != escape::Step::Hide) return;
                auto* p = picture(s.name);
                if (!p) return;
                atLoad_.try_emplace(s.name, p->表示可());
                p->set表示可(s.kind == escape::Step::Show, false);
            });
        }
    }

    // What a player is shown on the thing's tile.
    // The words of the caption shown, without the word joiners that only hold a word together on
    // one of the window's lines.
    std::string shownCaption(std::string_view name) {
        const plat::Node* n = requireNode(name);
        return withoutWordJoiners(n ? plat::shownAppearanceOf(*n).caption : "");
    }

    // A thing's tile after some steps, and what it must show then.
    struct TileCase {
        const char* zone;
        std::initializer_list<std::string_view> steps;
        const char* shows;
    };
    void expectTiles(std::span<const escape::ReplayRule> rules, std::span<const TileCase> cases) {
        for (const TileCase& c : cases) {
            SCOPED_TRACE(std::string(c.zone) + " after " + std::to_string(c.steps.size()) + " steps");
            replay(rules, c.steps);
            EXPECT_EQ(shownCaption(c.zone), c.shows);
        }
    }

private:
    struct StageStandIn : plat::Component {};

    com::quorbel::adv::SceneObject* picture(std::string_view name) {
        plat::Node* n = node(name);
        return n ? n->getComponent<com::quorbel::adv::SceneObject>() : nullptr;
    }

    std::map<std::string, bool, std::less<>> atLoad_;
};

}  // namespace porumea::test
