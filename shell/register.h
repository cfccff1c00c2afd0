#pragma once

// Registers the shell's components (the shell base, the front layer, the hint screen, the hint
// document, and the item box, labels and effects of the shell scenes) by the type names scene
// data uses. Safe to call more than once.
void registerShellComponents();
