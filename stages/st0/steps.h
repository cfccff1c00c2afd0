#pragma once
#include <string>
#include <string_view>
#include <vector>

// The step notation of the stage's tables, one step per item, separated by ";":
//   +NAME / show NAME      show a picture          -NAME / hide NAME   hide a picture
//   on NAME / off NAME     switch a zone           sound NAME          play a sound effect
//   1.3 s                  wait                    close               close the top close-up
//   top VIEW / open VIEW   push a close-up / clear the stack and open one
//   add N / remove N       item of short name N    gain N [open]       sound, add, item key, close-up
//   hint                   choose the hint id again
//   frames A to B (t, ...) show each picture from A to B, each followed by its wait
//   -frames A to B         hide the pictures from A to B
// A and B of a range differ only in their last two digits.
namespace st0steps {

struct Step {
    enum Kind { Show, Hide, On, Off, Sound, Wait, Close, Top, Open, Add, Remove, Gain, GainOpen, Hint };
    Kind kind;
    std::string name;
    double seconds = 0;
};

using Steps = std::vector<Step>;

struct Parsed {
    Steps steps;
    std::string error;  // empty when the text parsed
};

Parsed parse(std::string_view text);

// The picture names from `first` to `last`, which differ only in their last two digits.
std::vector<std::string> range(std::string_view first, std::string_view last, std::string& error);

}  // namespace st0steps
