#pragma once

namespace com::quorbel::adv {

// Registers the item box, its cells, the animation bridge, the notification centre and the
// animator with its state behaviour under their class names for scene data. Safe to call more
// than once.
void registerFrameworkUiComponents();

}  // namespace com::quorbel::adv
