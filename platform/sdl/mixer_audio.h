#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/audio.h"

struct Mix_Chunk;

namespace plat::sdl {

// Named audio items played through SDL2_mixer from AUDIO_DIR/NAME.ogg or AUDIO_DIR/NAME.wav. An
// item without a file is logged once and stays silent.
class MixerAudio : public Audio {
public:
    // Opens the audio device; null, after one log line, when there is none (the caller keeps
    // its silent backend).
    // Quiet keeps what the sound libraries write to standard error themselves (ALSA's complaints
    // about a missing card) out of the terminal while the device is opened.
    static std::shared_ptr<MixerAudio> open(std::string audioDir, bool quiet = false);
    ~MixerAudio() override;

    void play(const std::string& item) override;
    void playLoop(const std::string& item) override;
    void stop(const std::string& item) override;
    void stopAll() override;
    // The app went to the background: everything holds where it is until it comes back.
    void setPaused(bool paused);

    // The file an item plays from, when it has one.
    std::optional<std::string> fileOf(const std::string& item) const;
    bool playing(const std::string& item) const;

    static constexpr int kChannels = 16;

private:
    explicit MixerAudio(std::string audioDir) : dir_(std::move(audioDir)) {}
    Mix_Chunk* chunk(const std::string& item);
    void start(const std::string& item, int loops);

    std::string dir_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> silent_;       // items already logged as missing or unreadable
    std::vector<std::string> channel_;   // the item each channel last played
};

}  // namespace plat::sdl
