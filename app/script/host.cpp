/*
 * Answers from the engine's scenes what a script line needs when it names an object or goes to a
 * scene; the scene load steps the engine itself and hands back the first error logged on the way
 * as the reason it failed.
 */
#include "app/script/host.h"

#include "platform/core/log.h"

namespace porumea::script {

plat::Node* ScriptHost::findObject(std::string_view name) {
    auto& scenes = engine().scenes();
    if (plat::Node* n = scenes.findActive(name)) return n;
    return scenes.findAny(name);
}

Outcome ScriptHost::gotoScene(const std::string& scene) {
    plat::Engine& e = engine();
    if (!e.scenes().knows(scene)) return Outcome::fail("no scene named " + scene);
    const size_t logMark = plat::Log::size();
    e.scenes().requestLoad(scene, false);
    // Creation hooks may ask for more loads; a few frames settle them.
    int frames = 0;
    // The count is tested after each step, so at least one frame runs and at most ten.
    do {
        e.step();
    } while (e.scenes().hasPending() && ++frames < 10);
    if (!e.scenes().isLoaded(scene)) {
        std::string why = scene + " did not load";
        const auto& lines = plat::Log::lines();
        for (size_t i = logMark; i < lines.size(); ++i)
            if (lines[i].level == plat::LogLevel::Error) {
                why += ": " + lines[i].text;
                break;
            }
        return Outcome::fail(why);
    }
    e.step();
    return Outcome::pass();
}

}  // namespace porumea::script
