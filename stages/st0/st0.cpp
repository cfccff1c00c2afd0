#include "stages/st0/st0.h"

#include "platform/core/component_registry.h"
#include "stages/st0/tables.h"

namespace {

const char* const kMainViews[] = {"bg_op", "bg_01", "bg_02", "bg_03", "bg_04", "bg_05", "bg_ed"};

// The opening and the ending turn their pages with one button each. Nothing is written until
// the ending's last page: a reload during the ending starts again in the room.
const escape::Pager kPagers[] = {
    {"btn_op", escape::stageField(&st0::選択中のST0入力1), "ok",
     {"-txt01; +txt02", "-txt02; +txt03", "-txt03; music bgm; set オープニング終了; view bg_01"}},
    {"btn_ed", escape::stageField(&st0::選択中のST00入力1), "ok",
     {"-ttxt01; +ttxt02", "-ttxt02; +ttxt03", "-ttxt03; +ttxt04",
      "-ttxt04; value ステージ 3; screen record; screen allclear"}},
};

}  // namespace

const escape::StageTables& st0::stageTables() {
    using namespace st0tables;
    static const escape::StageTables t{
        .scene = "st0",
        .number = "0",
        .items = {.folder = "02_up"},
        .mainViews = kMainViews,
        .firstView = "",
        // The opening is shown until its last page was read.
        .replay = {.start = "hint 1004 +3; if オープニング終了 { music bgm; view bg_01 } else { view bg_op }",
                   .rules = replayRules()},
        .moves = moves(),
        .closeUps = closeUps(),
        .pickUps = pickUps(),
        .itemUses = itemUses(),
        .stepRows = stepRows(),
        .combinations = combinations(),
        .dialLocks = dialLocks(),
        .sequenceLocks = sequenceLocks(),
        .hintRules = hintRules(),
        .pagers = kPagers,
    };
    return t;
}

void registerStage0Components() { plat::ComponentRegistry::instance().add<st0>("st0"); }
