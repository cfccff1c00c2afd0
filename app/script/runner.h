#pragma once
#include <functional>
#include <map>
#include <ostream>
#include <vector>

#include "app/script/host.h"
#include "app/script/script.h"
#include "platform/core/audio.h"

namespace porumea::script {

// Runs play-script lines against the game. Each verb has a handler; the built-in ones drive the
// engine (taps through hit testing, frames, the log, text labels, recorded sounds) and ask the
// host for the rest. A subsystem can replace any handler with its own.
class Runner {
public:
    using Handler = std::function<Outcome(const Command&)>;

    explicit Runner(ScriptHost& host);

    void setHandler(Verb verb, Handler handler) { handlers_[verb] = std::move(handler); }
    // One line; nothing thrown by a handler gets out.
    Outcome execute(const Command& c);
    // Every line in order, to the end; each failure is written as "FILE:LINE: COMMAND: message".
    // Returns how many lines failed.
    int run(const std::vector<Command>& commands, std::ostream& out);

    ScriptHost& host() { return host_; }
    plat::Engine& engine() { return host_.engine(); }

    // Where NAME's tap lands and whether it would reach NAME's button; for handlers of later parts.
    Outcome tappable(const std::string& name);
    Outcome tap(const std::string& name);

private:
    void installBuiltins();
    plat::RecordingAudio* recording();
    Outcome expectSound(const std::string& item);
    Outcome expectText(const std::string& name, const std::string& text);
    // Finds NAME's button and the point a tap on it goes to.
    Outcome aim(const std::string& name, plat::Button*& want, plat::ScreenPoint& p);
    std::string describeHit(const plat::HitResult& r, plat::ScreenPoint p);

    ScriptHost& host_;
    std::map<Verb, Handler> handlers_;
    size_t logStart_ = 0;
    // The recorded sounds at the last action.
    const plat::RecordingAudio* soundSource_ = nullptr;
    size_t soundMark_ = 0;
};

}  // namespace porumea::script
