#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/routine.h"
#include "stages/escape/locks.h"

namespace com::quorbel::adv {
class SceneObject;
}

// The tables an escape stage is made of. Texts of steps are in the notation of steps.h.
namespace escape {

class EscapeStage;

// Items: id "z_itm_" + name, item key "itm_" + name, picture "Images/Stage/" + folder + "/itm_" +
// picture name, which is the item's name unless a row of `shared` gives another.
struct SharedPicture {
    const char* item;
    const char* picture;
};
struct Items {
    const char* folder;  // "02_up"
    std::span<const SharedPicture> shared{};

    std::string id(std::string_view name) const;
    std::string key(std::string_view name) const;
    std::string picture(std::string_view name) const;
};

// A move arrow shows its main view; a gate first closes the close-up.
struct Move {
    const char* zone;
    const char* view;
    bool gate = false;
};

struct CloseUp {
    const char* zone;
    const char* view;
};

// "get", the item added, its item key true, the zone off, the picture hidden, `extra`, its
// close-up pushed (replacing the close-ups when `replace`), then `hint`.
struct PickUp {
    const char* zone;
    const char* item;     // short name
    const char* picture;  // hidden
    const char* hint = "hint";
    const char* extra = "";
    bool replace = false;
    bool appears = false;  // the zone comes on when its box opens: off at load
};

// An item use in its common form. Step 0: the item test (a wrong or missing item runs `wrong`,
// by default nothing), the key, the item deleted, the close button, the zone and `alsoOff` off,
// `firstSound`; then `firstWait` and `then`.
struct ItemUse {
    const char* zone;
    const char* item;  // item id; "" for a mechanism without an item test
    const char* key;   // "" when none is written
    std::vector<const char*> alsoOff;
    double firstWait;
    const char* then;
    bool keyAfterRemoval = false;
    bool switchesCloseButton = true;
    const char* firstSound = "";
    const char* wrong = "";
    bool keepsItem = false;  // the item stays held (a lighter at a candle)
};

// A zone whose whole behaviour is one text of steps: events, encounters, guarded spots, the
// clear. It runs as a step sequence when the text can wait.
struct StepRow {
    const char* zone;
    const char* steps;
};

// Two rows per pair, one on the combination zone in each item's close-up.
struct Combination {
    const char* zone;
    const char* selected;  // the other item's id
    const char* removedFirst;
    const char* removedSecond;
    const char* merged;  // short name
    const char* key;     // written true
    std::vector<const char*> zonesOff{};
    const char* hint = "";
};

// A zone that turns pages (an opening, an ending): each tap plays `sound`, runs the page the
// stage's counter stands at (1 is the first) and counts on; taps past the last page only count.
struct Pager {
    const char* zone;
    int EscapeStage::*page;
    const char* sound;
    std::vector<const char*> pages;
};

// For the bare "hint" step: tested in order, the last rule that holds decides.
struct HintRule {
    const char* key;
    bool whenTrue;
    const char* id;
    bool level3;
};

// When its key is true its effects apply, without waits or sounds. A rule with a parent is
// tested only right after its parent rule applied.
struct ReplayRule {
    const char* key;
    const char* effects;
    const char* parent = nullptr;  // the parent rule's key
};

// The first true restart key shows its main view.
struct RestartRow {
    const char* key;
    const char* view;
};

// What a game over in an area writes: `falseKeys` false, in order, then `trueKey` true ("" for
// none). With `inKeyOrder` the true key is written in its place among the false keys, which are
// then in ascending order.
struct RestartArea {
    const char* area;
    std::vector<const char*> falseKeys;
    const char* trueKey;
    bool inKeyOrder = false;
};
// The steps that write an area's restart keys ("" for an area not in the list).
std::string restartSteps(std::span<const RestartArea> areas, std::string_view area);

struct Replay {
    const char* start;  // the first hint, the music and the first view, in the stage's order
    std::span<const ReplayRule> rules;
    std::span<const RestartRow> restarts{};
    const char* otherwise = "";  // the main view when no restart key is true; "" for none
};

// A scene object and how the stage binds it. The handler holds the stage weakly: a tap after
// the stage is gone does nothing.
struct Binding {
    using SceneObject = com::quorbel::adv::SceneObject;
    std::string name;
    bool coroutine;
    std::function<void(EscapeStage&, SceneObject&)> install;
};

// A handler of the stage's own: `own("btn_op", &st0::onTapbtn_op)` (see stage.h).
struct Action {
    const char* name;
    std::function<plat::Routine(EscapeStage&)> run;
};

struct StageTables {
    const char* scene;   // "st0"
    const char* number;  // written under "ステージ"
    Items items;
    std::span<const char* const> mainViews;  // one one-name view-order list each
    const char* firstView;                  // shown by setup before binding; "" for none
    Replay replay;
    std::span<const Move> moves{};
    std::span<const CloseUp> closeUps{};
    std::span<const PickUp> pickUps{};
    std::span<const ItemUse> itemUses{};
    std::span<const StepRow> stepRows{};
    std::span<const Combination> combinations{};
    std::span<const DialLock> dialLocks{};
    std::span<const SequenceLock> sequenceLocks{};
    std::span<const ToggleLock> toggleLocks{};
    std::span<const ArrowLock> arrowLocks{};
    std::span<const HintRule> hintRules{};
    std::span<const char* const> gameOverZones{};  // each shows the game-over screen
    std::span<const Action> actions{};             // for "call NAME"
    std::span<const Binding> own{};                // the stage's own handlers, bound last
    bool zoomsCloseLine = false;  // zooms, pick-ups and item uses close the dialogue line first
    std::span<const Pager> pagers{};
    // Zones the scene loads off though the replay switches them off before any step switches
    // them on: a handler reveals them (a pick-up under a lid).
    std::span<const char* const> revealed{};
};

// Every text of steps the tables hold, with where it comes from ("replay proc_1入力成功").
struct StepText {
    std::string where;
    const char* text;
};
std::vector<StepText> stepTexts(const StageTables& t);

}  // namespace escape
