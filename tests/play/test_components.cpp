/*
 * Supplies components for play tests: a probe that makes taps on a Button observable, and an empty
 * view marker. The probe takes its settings in configure, hooks onto the Button in awake, and then
 * reacts to taps with a log line and, if configured, a sound and a view.
 */
#include "test_components.h"

#include <string>

#include "platform/core/audio.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace porumea::testkit {
namespace {

class TapProbe : public plat::Component {
public:
    void configure(plat::Fields& f) override {
        sound_ = f.str("sound");
        show_ = f.str("show");
    }
    void awake() override {
        auto* button = getComponent<plat::Button>();
        if (!button) {
            plat::Log::error("TapProbe on " + name() + " has no Button beside it");
            return;
        }
        // The listener holds a bare this, so the probe must live as long as the button can call
        // it.
        button->addListener([this] { tapped(); });
    }

private:
    void tapped() {
        ++taps_;
        plat::Log::info("tapped " + name() + " (" + std::to_string(taps_) + ")");
        plat::Engine* engine = plat::Engine::current();
        if (!engine) return;
        if (!sound_.empty())
            if (auto* audio = engine->service<plat::Audio>()) audio->play(sound_);
        if (!show_.empty()) {
            plat::Node* view = engine->scenes().findActive(show_);
            if (!view) {
                plat::Log::error("TapProbe on " + name() + ": no view named " + show_);
                return;
            }
            // The view is brought up by setting its rectangle, not by activating it; findActive
            // has to find it already active.
            view->rect = plat::Rect{0, 0, 640, 1136, false};
        }
    }

    std::string sound_, show_;
    int taps_ = 0;
};

// Has no behaviour; its registered name carries the View layout role.
class TestView : public plat::Component {};

}  // namespace

void registerTestComponents() {
    auto& r = plat::ComponentRegistry::instance();
    r.add<TapProbe>("TapProbe");
    r.add<TestView>("TestView");
    r.setLayoutRole("TestView", plat::ComponentRegistry::LayoutRole::View);
}

}  // namespace porumea::testkit
