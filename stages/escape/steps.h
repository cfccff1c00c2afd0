#pragma once
#include <string>
#include <string_view>
#include <vector>

// The step notation of the escape stages' tables. A text is a list of steps separated by ";".
//
//   +NAME / show NAME        show a picture            -NAME / hide NAME      hide a picture
//   on NAME / off NAME       switch a zone on / off    gameover ZONE          switch a game-over zone on
//   sound NAME               play a sound effect       music NAME / stop NAME start (looped) / stop music
//   1.3 s                    wait 1.3 seconds          end                    end the whole sequence here
//   close                    close the top close-up    close line             close the dialogue line
//   top VIEW                 push close-up VIEW        open VIEW              replace the close-ups by VIEW
//   view VIEW                show main view VIEW, its one-name view-order list first
//   add N                    add item N (short name) with the stage's picture for it
//   add ID (PATH)            add item ID with the picture PATH
//   remove N                 delete item N
//   gain N / gain N open     "get", add N, its item key true, then top (open: replace by) its close-up
//   set KEY / unset KEY      write KEY true / false    value KEY TEXT         write a text value
//   hint                     choose the hint id again from the stage's hint rules
//   hint ID / hint ID +3     hint update: the id, levels 1 and 2 on, level 3 on only with "+3"
//   screen allclear | joint | gameover    the shell's end screen (each records the clear)
//   screen record            record the clear alone
//   scene NAME               change to the scene NAME
//   call NAME                run the stage's own action NAME
//   frames A to B (t, ...)   show each picture from A to B, each followed by its wait in seconds
//   -frames A to B           hide the pictures from A to B
//   if COND { STEPS } else { STEPS }      "else { }" may be left out
// COND is one or more tests joined by " and ", each optionally preceded by "not":
//   KEY                      the stored flag KEY is true
//   item ID                  the selected item is ID ("" when none is selected)
//   shown NAME               the picture NAME is shown
// A and B of a range differ only in their last two digits. Names hold no spaces.
namespace escape {

struct Condition {
    enum Kind { Key, Item, Shown };
    Kind kind = Key;
    std::string name;
    bool negated = false;
};

struct Step {
    enum Kind {
        Show, Hide, On, Off, GameOver, Sound, Music, StopMusic, Wait, End, Close, CloseLine, Top, Open,
        View, Add, AddPath, Remove, Gain, GainOpen, Set, Unset, Value, Hint, HintId, Screen, Scene, Call, If,
    };
    Kind kind = Show;
    std::string name;   // the object, item, key, hint id, screen, scene or action
    std::string text;   // AddPath: the picture path; Value: the text
    double seconds = 0; // Wait
    bool level3 = false;  // HintId
    std::vector<Condition> tests;           // If: all must hold
    std::vector<Step> then, otherwise;  // If
};

using Steps = std::vector<Step>;

struct Parsed {
    Steps steps;
    std::string error;  // empty when the text parsed
};

Parsed parse(std::string_view text);

// The picture names from `first` to `last`, which differ only in their last two digits.
std::vector<std::string> range(std::string_view first, std::string_view last, std::string& error);

// Whether running the steps can wait (then a zone runs them as a step sequence).
bool waits(const Steps& steps);

// Every step of the list and of its branches, in text order; `visit` sees each once.
template <class F>
void forEachStep(const Steps& steps, F&& visit) {
    for (const Step& s : steps) {
        visit(s);
        forEachStep(s.then, visit);
        forEachStep(s.otherwise, visit);
    }
}

}  // namespace escape
