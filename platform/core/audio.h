#pragma once
#include <string>
#include <vector>

namespace plat {

// Named audio items: sound effects played once, music looped.
class Audio {
public:
    virtual ~Audio() = default;
    virtual void play(const std::string& item) = 0;
    virtual void playLoop(const std::string& item) = 0;
    virtual void stop(const std::string& item) = 0;
    virtual void stopAll() = 0;
};

// Plays nothing and remembers what was asked, for headless runs and tests.
class RecordingAudio : public Audio {
public:
    struct Event {
        enum Kind { Play, Loop, Stop, StopAll } kind;
        std::string item;
    };
    void play(const std::string& item) override { events.push_back({Event::Play, item}); }
    void playLoop(const std::string& item) override { events.push_back({Event::Loop, item}); }
    void stop(const std::string& item) override { events.push_back({Event::Stop, item}); }
    void stopAll() override { events.push_back({Event::StopAll, ""}); }
    std::vector<Event> events;
};

}  // namespace plat
