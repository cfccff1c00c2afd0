/*
 * Fills the platform's component registry with the shell's classes, each under its own class name,
 * after the UI set has been added.
 */
#include "shell/register.h"

#include "platform/core/component_registry.h"
#include "shell/gamebase.h"
#include "shell/gamefront.h"
#include "shell/gamefront_hint.h"
#include "shell/hint.h"
#include "shell/register_ui.h"

void registerShellComponents() {
    registerShellUiComponents();
    auto& r = plat::ComponentRegistry::instance();
    r.add<gamebase>("gamebase");
    r.add<gamefront>("gamefront");
    r.add<gamefront_hint>("gamefront_hint");
    r.add<hint>("hint");
}
