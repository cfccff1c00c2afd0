#pragma once

namespace com::quorbel::adv {

// Makes the environment's components, and the game-state store, known to scene data by
// their type names.
void registerEnvComponents();

}  // namespace com::quorbel::adv
