#pragma once
#include <optional>
#include <string>

#include "app/script/host.h"
#include "platform/core/engine.h"

// What play scripts ask of the game shell: the item box, the stage's hint id, and a reload of
// the stage. The game's host answers its questions through these.
namespace porumea::shellq {

script::Answer<bool> hasItem(plat::Engine& e, const std::string& item);
script::Answer<std::optional<std::string>> selectedItem(plat::Engine& e);
script::Answer<std::string> hintId(plat::Engine& e);
// Pages the item box with its arrows as needed, then taps the cell holding the item; nothing
// when it is selected already. Every tap goes through hit testing.
script::Outcome select(plat::Engine& e, const std::string& item);
// select, then one more tap on the item's cell.
script::Outcome inspect(plat::Engine& e, const std::string& item);
// Leaves the stage scene and enters it again as GameEnv.シーン移動 does, until its set-up ran.
script::Outcome reload(plat::Engine& e);

}  // namespace porumea::shellq
