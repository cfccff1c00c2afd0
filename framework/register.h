#pragma once

namespace com::quorbel::adv {

// Registers the scene-object, view and canvas components under their class names for scene
// data, the view panels' layout role, and the pass that makes a loaded scene's graphics agree
// with its objects' visible and tappable flags. Safe to call more than once.
void registerFrameworkComponents();

}  // namespace com::quorbel::adv
