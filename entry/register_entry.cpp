/*
 * Ties class names in scene data to the screen scripts, and clears their static flags between
 * runs.
 */
#include "entry/register_entry.h"

#include "entry/boot.h"
#include "entry/select.h"
#include "entry/title.h"
#include "platform/core/component_registry.h"

namespace entry {

void registerEntryComponents() {
    auto& r = plat::ComponentRegistry::instance();
    r.add<boot>("boot");
    r.add<title>("title");
    r.add<title2>("title2");
    r.add<select>("select");
    r.add<select2>("select2");
}

void resetEntryClassState() {
    // Left true, it would make the next boot skip GameEnv::setup.
    boot::confloaded = false;
    title::自社広告自動表示済み = false;
    title2::自社広告自動表示済み = false;
}

}  // namespace entry
