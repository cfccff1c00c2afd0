#pragma once

// Registers the shell's components by the type names scene data uses.
void registerShellUiComponents();
