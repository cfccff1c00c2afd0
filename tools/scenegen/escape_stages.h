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

// The checks of what a stage's words say are each switched on by its row once the stage's data
// passes them; the checks of where things lie hold for every stage.
struct EscapeStageRow {
    const char* scene;
    const escape::StageTables& (*tables)();
    bool itemLooksChecked = false;        // every item the tables add has an icon and a caption
    bool pictureCaptionsChecked = false;  // every picture says what it shows (frames: what their thing is)
    bool moveCaptionsChecked = false;     // every move arrow names where it leads
    bool placeholdersChecked = false;     // no caption is a view's name with a number
};

inline std::span<const EscapeStageRow> escapeStages() {
    static const EscapeStageRow rows[] = {
        {.scene = "st0", .tables = &st0::stageTables, .itemLooksChecked = true, .pictureCaptionsChecked = true,
         .moveCaptionsChecked = true, .placeholdersChecked = true},
        {.scene = "st1", .tables = &st1::tables, .itemLooksChecked = true, .pictureCaptionsChecked = true,
         .moveCaptionsChecked = true, .placeholdersChecked = true},
        {.scene = "st2", .tables = &st2tables::tables, .itemLooksChecked = true, .pictureCaptionsChecked = true,
         .moveCaptionsChecked = true, .placeholdersChecked = true},
        {.scene = "st3", .tables = &st3tables::tables, .itemLooksChecked = true, .pictureCaptionsChecked = true,
         .moveCaptionsChecked = true, .placeholdersChecked = true},
        {.scene = "st4", .tables = &st4tables::tables, .itemLooksChecked = true, .pictureCaptionsChecked = true,
         .moveCaptionsChecked = true, .placeholdersChecked = true},
        {.scene = "st5", .tables = &st5tables::tables, .itemLooksChecked = true, .pictureCaptionsChecked = true,
         .moveCaptionsChecked = true, .placeholdersChecked = true},
    };
    return rows;
}

}  // namespace scenegen
