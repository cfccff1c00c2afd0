/*
 * Joins the tables of stage 2 into one StageTables, hands it to the stage's base class and
 * registers the stage as "st2". The joined table is a local static, built at the first call of
 * tables() and shared by later ones.
 */
#include "stages/st2/st2.h"

#include "platform/core/component_registry.h"

namespace st2tables {
namespace {

const escape::SharedPicture kShared[] = {
    {"gun_1", "gun"},       {"gun_2", "gun"},       {"gun_3", "gun"},       {"gun_4", "gun"},
    {"hammer_1", "hammer"}, {"hammer_2", "hammer"}, {"hammer_3", "hammer"},
};

const char* const kMainViews[] = {"ex_01", "ex_02", "ex_03", "ex_03a", "ex_04", "ex_05",
                                  "ex_05a", "ex_06", "ex_06a", "ex_07", "ex_07a"};

// The numbers are those of the zombies' gameOver fields; 4 and 6 are missing because no zombie
// uses them. A new number there needs its zone here.
const char* const kGameOverZones[] = {"透明_ゲームオーバー_1", "透明_ゲームオーバー_2", "透明_ゲームオーバー_3",
                                      "透明_ゲームオーバー_5", "透明_ゲームオーバー_7"};

}  // namespace

const escape::StageTables& tables() {
    static const escape::StageTables t{
        .scene = "st2",
        .number = "2",
        .items = {"02up_ex", kShared},
        .mainViews = kMainViews,
        .firstView = "ex_01",
        .replay = {"hint 3001 +3; music bgm", replayRules(), restarts()},
        .moves = moves(),
        .closeUps = closeUps(),
        .pickUps = pickUps(),
        .itemUses = itemUses(),
        .stepRows = encounters(),
        .combinations = combinations(),
        .dialLocks = dialLocks(),
        .sequenceLocks = sequenceLocks(),
        .gameOverZones = kGameOverZones,
    };
    return t;
}

}  // namespace st2tables

st2::st2() : EscapeStage(st2tables::tables()) {}

void registerStage2Components() { plat::ComponentRegistry::instance().add<st2>("st2"); }
