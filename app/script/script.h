#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace porumea::script {

// One per kind of script line.
enum class Verb {
    Tap,
    TapAt,
    Select,
    Inspect,
    Wait,
    Frames,
    Goto,
    Reload,
    Restart,
    Pause,
    Resume,
    ExpectState,
    ExpectVisible,
    ExpectHidden,
    ExpectTappable,
    ExpectUntappable,
    ExpectView,
    ExpectItem,
    ExpectNoItem,
    ExpectSelected,
    ExpectScene,
    ExpectSound,
    ExpectLog,
    ExpectHint,
    ExpectText,
    ExpectPref,
    Shot,
};

// The words that start the line: "tap", "expect no item", ...
std::string_view verbName(Verb v);
// Lines that change the game (the ones `expect sound` counts from).
bool isAction(Verb v);

struct Command {
    Verb verb = Verb::Frames;
    std::string file;
    int line = 0;
    std::string subject;  // NAME, ITEM, KEY, SCENE, ID or TEXT
    std::string value;    // after "=": state, text and pref
    bool absent = false;  // expect state KEY absent
    double seconds = 0;   // wait
    int frames = 0;       // frames
    float x = 0, y = 0;   // tapat, on the 640 x 1136 reference canvas
    std::string where() const { return file + ":" + std::to_string(line); }
};

struct Script {
    std::vector<Command> commands;
    std::vector<std::string> errors;  // "FILE:LINE: message"
};

// The play-script language: one command a line; "#" at the start of a word begins a comment.
//   tap NAME | tapat X Y | select ITEM | inspect ITEM | wait SECONDS | frames N | goto SCENE
//   reload | restart | pause | resume
//   expect state KEY = VALUE | expect state KEY absent | expect visible NAME | expect hidden NAME
//   expect tappable NAME | expect untappable NAME | expect view NAME | expect item ITEM
//   expect no item ITEM | expect selected ITEM | expect scene NAME | expect sound NAME
//   expect log TEXT | expect hint ID | expect text NAME = TEXT | expect pref KEY = VALUE
// Names run to the end of the line. In expect text, "\n" stands for a line break and "\\" for
// a backslash.
Script parseScript(std::string_view text, const std::string& file);
Script parseScriptFile(const std::string& path);

constexpr double kMaxWaitSeconds = 3600;
constexpr int kMaxFrames = 100000;

}  // namespace porumea::script
