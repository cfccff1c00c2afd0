#pragma once
#include <optional>
#include <string>
#include <vector>

#include "stages/escape/tables.h"

// What a stage's scene must hold for its tables: every view, zone and picture they name, the
// view each belongs to where the tables tell, and the load state the replay starts from. The
// scene generator lays scenes out from it and the scene check holds scenes against it.
namespace escape {

struct SceneNeed {
    enum Kind { MainView, CloseUp, LockView, ItemView, Zone, Picture };
    Kind kind;
    std::string name;
    std::string view;     // the view it belongs to; "" when only its name tells
    std::string near;     // an object of the view it belongs to (a lock opener: the lock's first lid)
    std::optional<bool> shown;     // at load; unset when the tables make no claim
    std::optional<bool> tappable;  // zones only
    std::string caption;  // what a zone's label says by default
    std::string role;     // "move", "close-up", "pick-up", "use", "lock opener", "dial", "face", ...
    // Zones: the pictures that show the thing a tap takes (a pick-up's picture, a lock opener's
    // lids, the zone under the lids' pictures). Item views: the item's pictures in the item box.
    std::vector<std::string> pictures;
};

// In scene order: main views, close-ups, lock views, item views, then the objects.
std::vector<SceneNeed> sceneNeeds(const StageTables& tables);

// Zones that are one thing in two states, each pair (earlier, later): one step list switches the
// earlier off and the later on, and the later is named after the earlier (its name and "_2") or
// is the only zone the list switches on where it switches only the earlier off (a lock's own
// dials and buttons left out). Where both lie in one view they share one place.
std::vector<std::pair<std::string, std::string>> zoneStates(const StageTables& tables);

// The shell's own objects, which stage steps switch but no stage scene holds.
bool shellObject(std::string_view name);

}  // namespace escape
