/*
 * Runs the SDL mixer audio on real files. Each fixture test writes two WAV tones and one
 * unreadable item into a temporary folder, opens the mixer on that folder with SDL's dummy driver,
 * then plays and stops items and asks what is playing. Items go by their path under the folder
 * without the extension, such as "se/click". Failures are checked through the shared log, so it is
 * cleared before each test.
 */
#include "platform/sdl/mixer_audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;

// A short 16-bit mono tone as a WAV file.
void writeWav(const fs::path& file, int samples) {
    // The fields are copied straight from memory, so the result is a valid WAV only on a
    // little-endian machine.
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples) * 2;
    out.write("RIFF", 4);
    // RIFF stores the size of what follows this field: 36 more header bytes plus the samples. The
    // fixture's 88200 samples give 36 + 176400 = 176436.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    // Bytes per second, 22050 samples of 2 bytes; it has to follow the sample rate and width.
    u32(44100);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // The sign flips after 50 samples, so a period is 100 samples, about 220 Hz.
    for (int i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i / 50) % 2 ? 8000 : -8000));
}

// The dummy driver plays in time without a sound card, so this runs anywhere.
class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::Log::setEcho(false);
        plat::Log::clear();
        dir = fs::temp_directory_path() / ("mixer-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir / "se");
        // Four seconds, so that a sound played once is still running when a test asks about it.
        writeWav(dir / "tone.wav", 22050 * 4);
        writeWav(dir / "se" / "click.wav", 22050 * 4);
        std::ofstream(dir / "broken.ogg") << "not a sound";
        // Must come before open: SDL picks its driver when audio is initialised.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = plat::sdl::MixerAudio::open(dir.string());
        if (!audio) GTEST_SKIP() << "no dummy audio driver in this SDL build";
    }
    void TearDown() override {
        // Also reached after a skip, when the pointer is null and reset does nothing.
        audio.reset();
        unsetenv("SDL_AUDIODRIVER");
        fs::remove_all(dir);
    }

    fs::path dir;
    std::shared_ptr<plat::sdl::MixerAudio> audio;
};

TEST_F(MixerAudioTest, PlaysLoopsAndStopsByName) {
    audio->play("tone");
    EXPECT_TRUE(audio->playing("tone"));
    audio->playLoop("se/click");
    EXPECT_TRUE(audio->playing("se/click"));
    audio->stop("se/click");
    EXPECT_FALSE(audio->playing("se/click"));
    EXPECT_TRUE(audio->playing("tone"));  // stopping one item leaves the others
    audio->stopAll();
    EXPECT_FALSE(audio->playing("tone"));
}

TEST_F(MixerAudioTest, ALoopPlayedAgainStartsOverInsteadOfLayering) {
    audio->playLoop("tone");
    audio->playLoop("tone");
    // One stop has to silence both calls; a second layer left running would still count as
    // playing.
    audio->stop("tone");
    EXPECT_FALSE(audio->playing("tone"));
}

TEST_F(MixerAudioTest, MissingOrUnreadableItemsAreLoggedOnceAndSilent) {
    struct Case {
        const char* item;
        const char* logged;
    };
    const Case cases[] = {
        {"bgm_nowhere", "audio: no file for \"bgm_nowhere\""},
        {"broken", "audio: cannot read"},
        {"../escape", "audio: no file for \"../escape\""},
    };
    for (const auto& c : cases) {
        audio->play(c.item);
        audio->playLoop(c.item);
        audio->play(c.item);
        EXPECT_FALSE(audio->playing(c.item)) << c.item;
        // Three requests for the same item may add only one line between them.
        EXPECT_EQ(plat::Log::countContaining(c.logged), 1u) << c.item;
    }
    EXPECT_FALSE(audio->fileOf("/etc/passwd").has_value());
    EXPECT_EQ(audio->fileOf("tone"), (dir / "tone.wav").string());
}

TEST_F(MixerAudioTest, PausedItemsHoldAndCarryOn) {
    audio->playLoop("tone");
    audio->setPaused(true);
    // Paused is not stopped: the item still counts as playing.
    EXPECT_TRUE(audio->playing("tone"));
    audio->setPaused(false);
    EXPECT_TRUE(audio->playing("tone"));
}

TEST(MixerAudioWithoutDevice, FallsBackWithOneLogLine) {
    plat::Log::setEcho(false);
    plat::Log::clear();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = plat::sdl::MixerAudio::open("anywhere");
    // Undone right after open so that later tests in this process don't inherit the bad driver
    // name.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(audio, nullptr);
    EXPECT_EQ(plat::Log::countContaining("playing silently"), 1u);
}

}  // namespace
