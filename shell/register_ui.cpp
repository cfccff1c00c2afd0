/*
 * Registers the particle effects first, then the shell's on-screen components.
 */
#include "shell/register_ui.h"

#include "platform/core/component_registry.h"
#include "platform/fx/particle_burst.h"
#include "shell/common_items.h"
#include "shell/kyakuhon_manager.h"
#include "shell/many_item_box.h"
#include "shell/tap_effect.h"
#include "shell/text_area.h"

void registerShellUiComponents() {
    // The tap effect's particle burst is scene data of the shell.
    plat::registerFxComponents();
    auto& r = plat::ComponentRegistry::instance();
    // These strings are what scene data refers to, so they must keep their spelling even if a
    // class is renamed.
    r.add<TextArea>("TextArea");
    r.add<kyakuhonManager>("kyakuhonManager");
    r.add<manyItemBox>("manyItemBox");
    r.add<tapeffect>("tapeffect");
    r.add<commonItems>("commonItems");
}
