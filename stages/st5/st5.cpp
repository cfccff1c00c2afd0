/*
 * Hands the stage 5 tables to the escape frame and registers the script under its name.
 */
#include "stages/st5/st5.h"

#include "platform/core/component_registry.h"
#include "stages/st5/tables.h"

st5::st5() : EscapeStage(st5tables::tables()) {}

void registerStage5Components() { plat::ComponentRegistry::instance().add<st5>("st5"); }
