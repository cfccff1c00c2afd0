#pragma once

namespace entry {

// Makes boot, title, title2, select and select2 known to scene data by their class names.
// Safe to call more than once.
void registerEntryComponents();

// Back to the state at program start: the class-wide flags of the boot and title scripts.
// For a restart of the app within one process.
void resetEntryClassState();

}  // namespace entry
