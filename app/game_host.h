#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/script/host.h"
#include "platform/core/node.h"
#include "platform/core/object.h"

namespace com::quorbel::adv {
class GameViews;
}

namespace porumea {

// The host of the game as shipped: answers play scripts from the game-state store, the
// preferences store and the scene objects, and pauses, resumes and restarts the app.
class GameHost : public script::ScriptHost {
public:
    // dataDir: where the preferences store lives, opened afresh by a restart; throwaway: the
    // folder goes with the run, so its store need not wait for the disk.
    GameHost(plat::Engine& engine, std::string dataDir, bool throwaway = false)
        : ScriptHost(engine), dataDir_(std::move(dataDir)), throwaway_(throwaway) {}

    script::Outcome restart() override;
    script::Outcome pause() override;
    script::Outcome resume() override;

    script::Answer<std::optional<std::string>> stateValue(const std::string& key) override;
    script::Answer<std::optional<std::string>> prefValue(const std::string& key) override;
    script::Answer<bool> visibleFlag(const std::string& name) override;
    // A view set (main views, front screens) shows NAME, or a close-up stack has it on top.
    script::Answer<bool> viewShown(const std::string& name) override;

    script::Outcome reload() override;
    script::Outcome select(const std::string& item) override;
    script::Outcome inspect(const std::string& item) override;
    script::Answer<bool> hasItem(const std::string& item) override;
    script::Answer<std::optional<std::string>> selectedItem() override;
    script::Answer<std::string> hintId() override;

    // Frames a restart runs after loading the boot scene, as a start of the app does.
    static constexpr int kStartFrames = 2;

private:
    std::string dataDir_;
    bool throwaway_;
};

// Everything class-wide that a start of the app finds at its program-start value.
void resetGameClassState();

}  // namespace porumea
