#pragma once
#include <memory>
#include <string>

#include "framework/game_stat.h"
#include "framework/register.h"
#include "framework/scene_object.h"
#include "platform/core/ui.h"
#include "platform/io/preferences.h"
#include "stages/escape/stage.h"
#include "tests/support/engine_fixture.h"

namespace frametest {

namespace adv = com::quorbel::adv;

// A stage without a shell: the frame's calls to the shell do nothing, so what is left is the
// stage's own scene objects, stored keys and fields.
class FrameStage : public escape::EscapeStage {
public:
    explicit FrameStage(const escape::StageTables& t) : EscapeStage(t) {}
    void awake() override {}

    int counter = 0;
    escape::PressRecord record{};
};

// Scene-object lines for a scene text: `object("lid", true)`.
inline std::string object(const std::string& name, bool shown) {
    return "  node " + name + "\n    SceneObject" + (shown ? "" : " 表示可=false タップ可=false") + "\n";
}

class FrameFixture : public porumea::test::EngineFixture {
protected:
    // Loads the objects (lines of `object`) under one node that then holds the state store and
    // the stage.
    void startStage(const escape::StageTables& tables, const std::string& objects) {
        stage_ = stageNode(objects)->addComponent<FrameStage>(tables);
    }

    // The node that holds the state store, for a stage class of its own to be added to.
    plat::Node* stageNode(const std::string& objects) {
        plat::registerUiComponents();
        adv::registerFrameworkComponents();
        adv::SceneObject::setキャッシュをする(false);
        adv::SceneObject::キャッシュリセット();
        engine.setService<plat::Preferences>(std::make_shared<plat::MemoryPreferences>());
        load("scene frame\nnode Stage\n" + objects, "frame");
        plat::Node* n = requireNode("Stage");
        n->addComponent<adv::GameStat>();
        return n;
    }

    static bool shown(const char* n) { return adv::SceneObject::Find(n)->表示可(); }
    static bool on(const char* n) { return adv::SceneObject::Find(n)->アクティブ(); }
    static bool stored(const char* key) { return adv::GameStat::get状態(key, false); }

    FrameStage* stage_ = nullptr;
};

}  // namespace frametest
