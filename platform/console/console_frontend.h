#pragma once
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/frontend/screen_summary.h"

namespace plat::console {

// The game for terminals and screen readers. It prints the screen's texts and a numbered list of
// what can be tapped, by caption; once the screen settles after a change it prints only what
// changed. Typing a number taps that entry (through the same hit testing as every tap), an empty
// line lists everything again, `w` waits a second, `n` shows or hides the internal names, `q`
// quits. An entry keeps its number while it is briefly off and when it comes back.
class ConsoleFrontend {
public:
    ConsoleFrontend(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

    // Frames on the wall clock at the engine's rate, input read between them without blocking,
    // until `q`, the end of the input or a stop signal.
    void run(int inputFd);

    enum class Reply { Continue, Quit };
    // One line the person typed.
    Reply command(std::string_view line);
    // After a frame: reports the taps it delivered and the sounds, prints what changed once the
    // screen has settled.
    void afterFrame();

    // A sound began: it is said in words ("♪ 正解") after the tap that made it. A music loop is
    // said once, not again while it keeps playing.
    void soundPlayed(const std::string& item, bool loop);
    // Sound names and the words for them; a sound not in it is said by its name.
    void setSoundWords(std::map<std::string, std::string> words) { soundWords_ = std::move(words); }

    struct Entry {
        int number = 0;
        frontend::Tappable tappable;
        bool on = true;  // tappable now; an entry that is off keeps its number
    };
    const std::vector<Entry>& entries() const { return entries_; }

    // One entry as a player reads it: icon, caption (the name where there is none), mark; with
    // names, the scene-object name and picture after it.
    static std::string label(const frontend::Tappable& t, bool names = false);

    // A change is printed once the screen has held still this long (frame time)...
    static constexpr double kSettleSeconds = 0.25;
    // (after a scene change, this long)...
    static constexpr double kSceneSettleSeconds = 0.75;
    // ...or, while it keeps changing, at most this often.
    static constexpr double kBusySeconds = 1.0;

private:
    void printAll(const frontend::ScreenSummary& s);
    void printChanges(const frontend::ScreenSummary& s);
    // Gives the tappables of s their numbers: kept ones keep theirs, new ones take the next; when
    // most of the list is new, numbering starts again at 1. True when it started again.
    bool renumber(const frontend::ScreenSummary& s);
    std::string line(const Entry& e) const;

    Engine& engine_;
    std::ostream& out_;
    frontend::ScreenSummary printed_;  // what the person was last told
    bool printedAny_ = false;
    double printedAt_ = -1e9;
    frontend::ScreenSummary seen_;  // the screen at the last frame
    double changedAt_ = -1e9;
    std::vector<Entry> entries_;  // by number
    bool waiting_ = false;        // told that there is nothing to tap for the moment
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
