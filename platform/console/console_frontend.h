#pragma once
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/frontend/screen_summary.h"

namespace plat::console {

// The game for terminals and screen readers. After each frame that changed what the screen
// shows, it prints the visible texts and a numbered list of what can be tapped, by caption;
// typing a number taps it (through the same hit testing as every tap), `w` waits a second, `n`
// shows or hides the internal names, `q` quits.
class ConsoleFrontend {
public:
    ConsoleFrontend(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

    // Frames on the wall clock at the engine's rate, input read between them without blocking,
    // until `q`, the end of the input or a stop signal.
    void run(int inputFd);

    enum class Reply { Continue, Quit };
    // One line the person typed.
    Reply command(std::string_view line);
    // After a frame: reports the taps it delivered, prints the screen when it changed.
    void afterFrame();

    // A sound began: it is said in words ("♪ 正解") after the tap that made it. A music loop is
    // said once, not again while it keeps playing.
    void soundPlayed(const std::string& item, bool loop);
    // Sound names and the words for them; a sound not in it is said by its name.
    void setSoundWords(std::map<std::string, std::string> words) { soundWords_ = std::move(words); }

    const std::vector<frontend::Tappable>& numbered() const { return shown_.tappables; }
    // The listing; with names, each entry's scene-object name and picture after its caption.
    static std::string format(const frontend::ScreenSummary& s, bool names = false);
    // One entry as a player reads it: icon, caption (the name where there is none), mark.
    static std::string label(const frontend::Tappable& t, bool names = false);

    // While the screen keeps changing, it is printed at most this often (frame time).
    static constexpr double kQuietSeconds = 0.2;

private:
    void print(const frontend::ScreenSummary& s);

    Engine& engine_;
    std::ostream& out_;
    frontend::ScreenSummary shown_;
    bool shownAny_ = false;
    double shownAt_ = -1e9;
    bool tapPending_ = false;
    std::string tapButton_, tapHit_;  // what the pending tap reaches, by name
    double waitUntil_ = -1;
    bool names_ = false;
    std::map<std::string, std::string> soundWords_;
    std::vector<std::string> sounds_;  // said at the end of the frame
    std::string loop_;
};

// "name<TAB>words" lines ('#' starts a comment); empty when the file cannot be read.
std::map<std::string, std::string> readSoundWords(const std::string& file);

}  // namespace plat::console
