#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The contents of stage 0, as data: its replay rules, hint rules, close-ups, pick-ups, item
// uses, combinations and locks. The behaviour that reads them lives in st0.
namespace st0tables {

// Item of a short name: its id, picture path and item key.
std::string itemId(std::string_view shortName);
std::string itemPicture(std::string_view shortName);
std::string itemKey(std::string_view shortName);

// A replay rule: when its key is true its effects are applied, in the step notation (steps.h).
struct ReplayRule {
    int no;
    const char* key;
    const char* effects;
};
std::span<const ReplayRule> replayRules();
// Tested only when rule 68 applies, after its effects.
const ReplayRule& barRule();

struct HintRule {
    const char* key;
    bool whenTrue;  // the rule holds when the key is true (false: when it is not true)
    const char* id;
    bool level3;    // "ヒントボタン3" on
};
std::span<const HintRule> hintRules();

struct CloseUp {
    const char* zone;
    const char* view;
};
std::span<const CloseUp> closeUps();

struct PickUp {
    const char* zone;
    const char* item;  // short name
    const char* picture;
};
std::span<const PickUp> pickUps();

// An item use in its common form: item test, the key, the removal and the first switches in
// the first step, then the first wait and the steps.
struct ItemUse {
    int row;
    const char* zone;
    const char* item;  // "" for the mechanisms without an item test
    const char* key;   // "" when the row writes none
    std::vector<const char*> alsoOff;
    double firstWait;
    const char* then;
    bool keyAfterRemoval = false;
    bool switchesCloseButton = true;
    const char* firstSound = "";
};
std::span<const ItemUse> itemUses();
// Row 11's refusal of the plain umbrella, after its first wait.
const char* umbrellaRefusal();

struct Combination {
    const char* zone;
    const char* selected;
    const char* removedFirst;
    const char* removedSecond;
    const char* merged;  // short name
    bool hint;
};
std::span<const Combination> combinations();

struct DialLock {
    int no;
    int dials;
    int lowest;   // number of the lowest picture
    int highest;  // number of the highest picture
    bool backward;
    bool twoDigitDials;  // "input_15_01_03" rather than "input_15_1_03"
    std::vector<const char*> answer;
    const char* key;
    std::vector<const char*> lids;
    const char* picture;
    const char* zone;
    bool hint = false;
};
std::span<const DialLock> dialLocks();

struct SequenceLock {
    int no;
    int buttons;
    std::vector<int> answer;
    bool openerResets;
    const char* key;
    const char* lid;
    const char* picture;  // "" when none is shown
    const char* zone;
    bool hint = false;
};
std::span<const SequenceLock> sequenceLocks();

// Names built from a lock number.
std::string two(int n);
std::string lockView(int no);                      // "input_07"
std::string lockOpener(int no);                    // "透明_input_07"
std::string dialZone(int no, int dial);            // "透明_input_07_1"
std::string dialPicture(const DialLock& l, int dial, int face);  // "input_07_1_03"
std::string confirmButton(int no);                 // "透明_btn_input_07"
std::string sequenceButton(int no, int k);         // "透明_input_10_1"
std::string pressFlash(int no, int k);             // "半透明_input_10_1"
std::string errorFlash(int no);                    // "透明_err_red_10"

}  // namespace st0tables
