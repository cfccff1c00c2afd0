#pragma once
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/frontend/screen_summary.h"

namespace plat::console {

// The game for terminals and screen readers. It prints the screen's texts, the pictures in sight
// and a numbered list of what can be tapped, by caption; once the screen settles after a change
// it prints only what changed. Typing a number taps that entry (through the same hit testing as
// every tap), an empty line lists everything again, `w` waits a second, `n` shows or hides the
// internal names, `q` quits. A number names one thing from when it is first given until another
// scene takes the place of one (the next stage): the thing has it while it is briefly off and
// whenever its view is shown again, and no other thing gets it meanwhile.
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
    // The game's own layout of numbers.
    struct Numbering {
        // Things that have one number wherever they are shown, by node name (the shell's buttons);
        // no other thing gets such a number while a scene holding one of them is loaded. Things
        // that do the same in different views (close buttons) may share one.
        std::map<std::string, int> fixed;
        // Node names of rows whose entries follow what they show rather than where (the item box:
        // an item keeps its number while it moves along the cells).
        std::set<std::string> following;
    };
    void setNumbering(Numbering n) { numbering_ = std::move(n); }

    // Verbose: the loaded scenes head each listing and the ad stand-ins are told by network and
    // slot, as the names key shows them.
    void setVerbose(bool verbose) { verbose_ = verbose; }

    struct Entry {
        int number = 0;
        std::string key;  // the thing it stands for: its id, or in a following row what it shows
        frontend::Tappable tappable;
        bool on = true;  // tappable now; an entry that is off keeps its number
    };
    const std::vector<Entry>& entries() const { return entries_; }

    // One entry as a player reads it: icon, caption (the name where there is none), value, place,
    // mark; with names, the scene-object name and picture after it.
    static std::string label(const frontend::Tappable& t, bool names = false);

    // A change is printed once the screen has held still this long (frame time)...
    static constexpr double kSettleSeconds = 0.25;
    // (after a scene change, this long)...
    static constexpr double kSceneSettleSeconds = 0.75;
    // (after a scene change, with nothing to tap yet, this long)...
    static constexpr double kIdleSettleSeconds = 1.5;
    // ...or, while it keeps changing, at most this often (a scene that is still setting itself
    // up, this often).
    static constexpr double kBusySeconds = 1.0;
    static constexpr double kSceneBusySeconds = 3.0;
    // A text or picture that came and went again before the screen settled is told when it was
    // in sight at least this long (a blink, a step of an animation; not a frame between two).
    static constexpr double kGlimpseSeconds = 0.1;

private:
    void printAll(const frontend::ScreenSummary& s);
    void printChanges(const frontend::ScreenSummary& s);
    // Gives the tappables of s their numbers and makes them the list; true when s is another view
    // (most of the list went or came), whose list starts empty. A thing listed before gets its
    // number again; a new one its fixed number, else the lowest one no thing has had.
    bool renumber(const frontend::ScreenSummary& s);
    // The things the tappables stand for, in their order.
    std::vector<std::string> keysOf(const std::vector<frontend::Tappable>& list) const;
    int numberFor(const std::string& key, const frontend::Tappable& t);
    std::string line(const Entry& e) const;
    // What the screen shows anew against what was told: "shows:" lines, where texts or pictures
    // came and went again before the screen settled one "shows: A → B → C" run of them.
    struct Came {
        std::string what;
        double seconds = 0;  // how long it has been in sight
        bool there = true;   // still in sight
    };
    std::string shown(const std::vector<std::string>& now, const std::vector<std::string>& told,
                      const std::vector<Came>& came) const;
    static void track(std::vector<Came>& came, const std::vector<std::string>& now,
                      const std::vector<std::string>& before, double frame);
    // The pictures a view had when it was last in sight that it has no longer, for the views back
    // in sight (a picture came over one meanwhile); remembers what the views in sight have now.
    std::vector<std::string> goneMeanwhile(const frontend::ScreenSummary& s);
    bool internalNames() const { return verbose_ || names_; }

    Engine& engine_;
    std::ostream& out_;
    frontend::ScreenSummary printed_;  // what the person was last told
    bool printedAny_ = false;
    double pendingSince_ = -1;  // when the screen first differed from what was told; -1: it does not
    frontend::ScreenSummary seen_;  // the screen at the last frame
    double changedAt_ = -1e9;
    // Texts and pictures that came since the screen was last told, in the order they came.
    std::vector<Came> cameTexts_, camePictures_;
    std::map<std::string, std::vector<std::string>> viewPictures_;  // by view, as last in sight
    std::map<std::string, unsigned long long> sceneLoads_;  // the load of each scene they were seen in
    std::set<std::string> viewsTold_;  // the views in sight when the screen was last told
    std::vector<Entry> entries_;  // by number
    Numbering numbering_;
    std::map<std::string, int> numbers_;  // every thing's number, by key
    std::set<int> given_;                 // the numbers things have had
    std::vector<std::string> numberedScenes_;
    bool fixedLoaded_ = false;            // a scene holding a thing of fixed number is loaded
    std::vector<std::string> numberedNow_;  // keys the last renumber numbered first
    bool waiting_ = false;        // told that there is nothing to tap for the moment
    bool tapPending_ = false;
    int tapNumber_ = 0;                   // the pending tap's entry: its number and label
    std::string tapLabel_;
    const Button* tapButton_ = nullptr;   // its button, to compare with only
    double waitUntil_ = -1;
    bool names_ = false;
    bool verbose_ = false;
    std::map<std::string, std::string> soundWords_;
    std::vector<std::string> sounds_;  // said at the end of the frame
    std::string loop_;
};

// "name<TAB>words" lines ('#' starts a comment); empty when the file cannot be read.
std::map<std::string, std::string> readSoundWords(const std::string& file);

}  // namespace plat::console
