/*
 * Plays named sounds through SDL_mixer, loading each from disk on first use and keeping the
 * decoded chunk until the object is destroyed. A play request finds the chunk in the cache or
 * resolves the name to a file and decodes it, then starts it on a free channel and notes the name
 * against that channel. Stopping and querying by name read those notes back. A name that fails to
 * load once stays silent for the object's lifetime.
 */
#include "platform/sdl/mixer_audio.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/log.h"

namespace plat::sdl {

namespace {

// Standard error goes to /dev/null while it lives; the log's own lines wait until after.
class MutedStderr {
public:
    explicit MutedStderr(bool on) {
        if (!on) return;
        std::fflush(stderr);
        // The real descriptor is kept in saved_, which doubles as the flag that output is muted.
        // If a step here fails, stderr stays or is put back as it was.
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) restore();
        if (null >= 0) close(null);
    }
    ~MutedStderr() { restore(); }
    // A second call does nothing, since the first sets saved_ to -1. The flush comes before the
    // switch so that text still buffered goes to /dev/null.
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

private:
    int saved_ = -1;
};

}  // namespace

std::shared_ptr<MixerAudio> MixerAudio::open(std::string audioDir, bool quiet) {
    MutedStderr muted(quiet);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        muted.restore();
        Log::info(std::string("audio: no audio device (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    // 44100 Hz stereo with 1024 sample frames a buffer, about 23 ms of sound each.
    const int opened = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024);
    muted.restore();
    if (opened != 0) {
        Log::info(std::string("audio: no audio device (") + Mix_GetError() + "); playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    std::shared_ptr<MixerAudio> audio(new MixerAudio(std::move(audioDir)));
    audio->channel_.assign(kChannels, "");
    Log::info(std::string("audio: playing through ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
              " from " + audio->dir_);
    return audio;
}

MixerAudio::~MixerAudio() {
    // Channels halt before their chunks are freed, and the chunks go while the mixer is still
    // open.
    Mix_HaltChannel(-1);
    for (auto& [item, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The last user of SDL lets it free its own state too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::optional<std::string> MixerAudio::fileOf(const std::string& item) const {
    // Names come from scene data and code; nothing may climb out of the audio folder.
    if (item.empty() || item.find("..") != std::string::npos || item.front() == '/') return std::nullopt;
    for (const char* ext : {".ogg", ".wav"}) {
        std::filesystem::path p = std::filesystem::path(dir_) / (item + ext);
        // With the error code a failing lookup counts as no file instead of throwing. Where both
        // files exist, .ogg wins.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

Mix_Chunk* MixerAudio::chunk(const std::string& item) {
    if (auto it = chunks_.find(item); it != chunks_.end()) return it->second;
    if (silent_.count(item)) return nullptr;
    auto file = fileOf(item);
    if (!file) {
        silent_.insert(item);
        Log::info("audio: no file for \"" + item + "\" (" + dir_ + "/" + item + ".ogg or .wav); it stays silent");
        return nullptr;
    }
    // The file is closed here: the mixer leaks it when it cannot decode what it holds.
    SDL_RWops* rw = SDL_RWFromFile(file->c_str(), "rb");
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!c) {
        silent_.insert(item);
        Log::error("audio: cannot read " + *file + ": " + Mix_GetError() + "; \"" + item + "\" stays silent");
        return nullptr;
    }
    chunks_[item] = c;
    return c;
}

void MixerAudio::start(const std::string& item, int loops) {
    Mix_Chunk* c = chunk(item);
    if (!c) return;
    // Channel -1 takes the first free one, so an item can sound on several at once. Loops counts
    // repeats after the first pass: 0 plays once, -1 without end.
    const int ch = Mix_PlayChannel(-1, c, loops);
    if (ch < 0) {
        Log::info("audio: every channel is busy; \"" + item + "\" is not played");
        return;
    }
    channel_[static_cast<size_t>(ch)] = item;
}

void MixerAudio::play(const std::string& item) { start(item, 0); }

void MixerAudio::playLoop(const std::string& item) {
    // Playing a looped item again starts it over rather than layering a second copy.
    stop(item);
    start(item, -1);
}

void MixerAudio::stop(const std::string& item) {
    // channel_ keeps a name after its sound ends, so Mix_Playing tells a live entry from a stale
    // one.
    for (int ch = 0; ch < kChannels; ++ch)
        if (channel_[static_cast<size_t>(ch)] == item && Mix_Playing(ch)) Mix_HaltChannel(ch);
}

void MixerAudio::stopAll() { Mix_HaltChannel(-1); }

void MixerAudio::setPaused(bool paused) {
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

bool MixerAudio::playing(const std::string& item) const {
    for (int ch = 0; ch < kChannels; ++ch)
        if (channel_[static_cast<size_t>(ch)] == item && Mix_Playing(ch)) return true;
    return false;
}

}  // namespace plat::sdl
