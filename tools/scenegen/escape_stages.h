#pragma once
#include <span>

#include "stages/escape/tables.h"
#include "stages/st0/st0.h"
#include "stages/st1/st1.h"
#include "stages/st2/st2.h"
#include "stages/st3/tables.h"
#include "stages/st4/tables.h"
#include "stages/st5/tables.h"

// Every escape stage with its tables: the scene generator exports them and the scene check
// holds each stage's scene against them. A new stage is one more row.
namespace scenegen {

struct EscapeStageRow {
    const char* scene;
    const escape::StageTables& (*tables)();
};

inline std::span<const EscapeStageRow> escapeStages() {
    static const EscapeStageRow rows[] = {
        {"st0", &st0::stageTables},
        {"st1", &st1::tables},
        {"st2", &st2tables::tables},
        {"st3", &st3tables::tables},
        {"st4", &st4tables::tables},
        {"st5", &st5tables::tables},
    };
    return rows;
}

}  // namespace scenegen
