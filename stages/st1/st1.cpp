/*
 * Gathers the stage's data tables into one StageTables, which the constructor hands to the frame.
 */
#include "stages/st1/st1.h"

#include "platform/core/component_registry.h"
#include "stages/st1/tables.h"

st1::st1() : EscapeStage(tables()) {}

const escape::StageTables& st1::tables() {
    using namespace st1tables;
    // Built at the first call and shared by every st1, so state that changes in play, such as the
    // lock counters, has to live in the object.
    static const escape::StageTables t{
        .scene = "st1",
        .number = "1",
        .items = {.folder = "02up_ex"},
        .mainViews = mainViews(),
        .firstView = "ex_01",
        .replay = {.start = "music bgm_grandpa_stage2; hint 2001 +3", .rules = replayRules(), .restarts = restarts()},
        .moves = moves(),
        .closeUps = closeUps(),
        .pickUps = pickUps(),
        .itemUses = itemUses(),
        .stepRows = stepRows(),
        .dialLocks = dialLocks(),
        .sequenceLocks = sequenceLocks(),
        .gameOverZones = gameOverZones(),
    };
    return t;
}

void registerStage1Components() { plat::ComponentRegistry::instance().add<st1>("st1"); }
