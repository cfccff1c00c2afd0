/*
 * Constructs stage 3 from its tables and registers it as "st3".
 */
#include "stages/st3/st3.h"

#include "platform/core/component_registry.h"
#include "stages/st3/tables.h"

st3::st3() : EscapeStage(st3tables::tables()) {}

void registerStage3Components() { plat::ComponentRegistry::instance().add<st3>("st3"); }
