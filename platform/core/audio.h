#pragma once
#include <functional>
#include <memory>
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

// Passes everything on to another audio (or none) and tells a listener what starts playing, so a
// frontend can say it in words.
class ListenedAudio : public Audio {
public:
    using Listener = std::function<void(const std::string& item, bool loop)>;
    ListenedAudio(std::shared_ptr<Audio> inner, Listener listener)
        : inner_(std::move(inner)), listener_(std::move(listener)) {}
    void play(const std::string& item) override {
        if (inner_) inner_->play(item);
        if (listener_) listener_(item, false);
    }
    void playLoop(const std::string& item) override {
        if (inner_) inner_->playLoop(item);
        if (listener_) listener_(item, true);
    }
    void stop(const std::string& item) override {
        if (inner_) inner_->stop(item);
    }
    void stopAll() override {
        if (inner_) inner_->stopAll();
    }

private:
    std::shared_ptr<Audio> inner_;
    Listener listener_;
};

}  // namespace plat
