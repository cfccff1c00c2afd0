#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "stages/escape/dial.h"

// Dial locks and sequence locks: one row per lock, read by the one lock engine of EscapeStage.
namespace escape {

class EscapeStage;

inline constexpr int kPressSlots = 90;
// Slot n holds the button of press n; slot 0 is never written.
using PressRecord = std::array<int, kPressSlots>;

// Name patterns of a lock's scene objects. In a pattern "{no}" stands for the lock's number or
// letter, "{d}" / "{dd}" for the dial (1 / 01), "{f}" / "{ff}" for the face (3 / 03) and "{k}" / "{a}" for
// the button (2 / b).
struct LockNames {
    const char* view;
    const char* opener;
    const char* dialZone;
    const char* face;
    const char* confirm;
    const char* button;
    const char* flash;
    const char* errorFlash;
};

// Stage 0's locks: close-up "input_07", opened by "透明_input_07", faces "input_07_1_03".
inline constexpr LockNames kInputNames{"input_{no}", "透明_input_{no}", "透明_input_{no}_{d}", "input_{no}_{d}_{ff}",
                                       "透明_btn_input_{no}", "透明_input_{no}_{k}", "半透明_input_{no}_{k}",
                                       "透明_err_red_{no}"};
// The same with two-digit dial numbers in the faces: "input_15_01_03".
inline constexpr LockNames kInputNamesTwoDigitDials{
    "input_{no}", "透明_input_{no}", "透明_input_{no}_{d}", "input_{no}_{dd}_{ff}", "透明_btn_input_{no}",
    "透明_input_{no}_{k}", "半透明_input_{no}_{k}", "透明_err_red_{no}"};
// The later stages: close-up "lock_input_20", opened by "透明_lock_input_20", faces "input_20_1_3".
inline constexpr LockNames kLockInputNames{
    "lock_input_{no}", "透明_lock_input_{no}", "透明_input_{no}_{d}", "input_{no}_{d}_{f}", "透明_btn_input_{no}",
    "透明_input_{no}_{k}", "半透明_input_{no}_{k}", "透明_err_red_{no}"};

// A pattern filled in; unused placeholders stay empty.
std::string lockName(const char* pattern, std::string_view no, int dial = 0, int face = 0, int button = 0);

// The waits of a right answer: after the check, after closing the close-up, after the opening.
struct LockWaits {
    double first = 1.3;
    double second = 1.3;
    double third = 0.5;
};

// What a solved lock opens, in this order: lids hidden, pictures shown, the zone switched on.
struct Opening {
    std::vector<const char*> lids;
    std::vector<const char*> pictures;
    const char* zone = "";  // "" when none
    // The close button comes back on with the opening; when not, the after-steps bring it back
    // (a close-up they show switches it on).
    bool closeButtonBack = true;
};

struct DialLock {
    const char* no;  // "07", "k"
    int dials;
    dial::Faces faces;
    std::vector<const char*> answer;  // one face name per dial, dial 1 first
    const char* key;
    Opening opening;
    const LockNames* names = &kLockInputNames;
    LockWaits waits{};
    bool tapClosesLine = false;  // a dial tap closes the dialogue line first
    const char* after = "";      // steps after a right answer's last step (a hint update, ...)
    // Switched off with the opener by a right answer (the zone that leads to the lock's close-up).
    std::vector<const char*> alsoOff{};
};

// When a press takes its number: at its tap, or when its flash ends (the counter then holds
// every press made meanwhile too).
enum class PressNumber { atTap, afterFlash };

struct SequenceLock {
    const char* no;
    int buttons;
    std::vector<int> answer;  // button numbers of presses 1 to L
    const char* key;
    Opening opening;
    // The stage's own fields: the press counter and the press record.
    int EscapeStage::*counter;
    PressRecord EscapeStage::*record;
    double flash = 0.1;
    double errorFlash = 0.1;
    bool openerResets = true;       // the opener sets the counter to 0
    PressNumber pressNumber = PressNumber::afterFlash;
    bool buttonsOffOnRight = false;  // a right check switches every button off
    bool lastButtonBack = true;     // the press that started the check switches its button on again
    // A press starts no check while a check of this lock still runs (presses overlapping the
    // last one would otherwise solve it twice).
    bool oneCheckAtATime = true;
    // Per button (index 0 = button 1): more zones that press it; they stay on during its flash.
    std::vector<std::vector<const char*>> extraZones{};
    const LockNames* names = &kLockInputNames;
    LockWaits waits{};
    const char* after = "";
};

// Cells that a tap shows or hides, and a confirm button that tests the whole pattern at once.
// Names: `view`, `opener`, `confirm`, the cell's zone `button` and its picture `flash` ("{k}" is
// the cell). A cell tap closes the dialogue line first.
struct ToggleLock {
    const char* no;
    int cells;
    std::vector<int> on;  // the cells that must be shown; every other cell must be hidden
    const char* key;
    Opening opening;
    const LockNames* names;
    LockWaits waits{};
    const char* after = "";
};

// Two or more arrow zones in a main view. A press plays its arrow in three steps of `pressWait`
// with every arrow off, so presses never overlap; the press that makes the answer's length
// decides: `right` or `wrong` runs, the arrows staying off. A wrong one sets the counter to 0.
struct ArrowLock {
    const char* entry;  // the zone that enters the view: its steps `enter`, then the counter 0
    const char* enter;
    const char* view;
    std::vector<const char*> buttons;  // button 1 first
    std::vector<const char*> arrows;   // the picture of each button's press
    const char* pressPicture;          // shown under every press
    double pressWait;
    std::vector<int> answer;
    int EscapeStage::*counter;
    PressRecord EscapeStage::*record;
    const char* right;
    const char* wrong;
};

// A stage field as a row's field: `stageField(&st1::lock_16_配列)`.
template <class S, class T>
constexpr T EscapeStage::*stageField(T S::*member) {
    return static_cast<T EscapeStage::*>(member);
}

// Stores button k for press n; a press outside slots 1 to 89 writes nothing.
bool storePress(PressRecord& record, int n, int k);

// The names of a lock, as the engine and the scene check use them.
std::string lockView(const DialLock& l);
std::string lockView(const SequenceLock& l);
std::string lockOpener(const DialLock& l);
std::string lockOpener(const SequenceLock& l);
std::string dialZone(const DialLock& l, int dial);
std::string dialFace(const DialLock& l, int dial, int face);
std::string confirmButton(const DialLock& l);
std::string lockView(const ToggleLock& l);
std::string lockOpener(const ToggleLock& l);
std::string confirmButton(const ToggleLock& l);
std::string cellZone(const ToggleLock& l, int cell);
std::string cellPicture(const ToggleLock& l, int cell);
std::string sequenceButton(const SequenceLock& l, int k);
std::string pressFlash(const SequenceLock& l, int k);
std::string errorFlash(const SequenceLock& l);
// Every zone of button k: its first zone, then its extra zones.
std::vector<std::string> buttonZones(const SequenceLock& l, int k);
// The text of a lock's view that shows what has been entered so far (the presses, the cells on).
std::string enteredText(const SequenceLock& l);
std::string enteredText(const ToggleLock& l);
std::string enteredText(const ArrowLock& l);
// What that text shows: the symbols entered, the oldest dropped once there are more than fit.
std::string enteredLine(const std::vector<std::string>& symbols);

}  // namespace escape
