/*
 * Builds the ten riddle stage classes, which differ only in the table row each hands to
 * RiddleStage, and registers them by name.
 */
#include "platform/core/component_registry.h"
#include "stages/riddle/riddle_stage.h"

namespace {

// Each name used here must have a row in the riddle table, since the result of the lookup is
// dereferenced at once. The base keeps a reference, so the row must outlive the stage.
const riddle::RiddleStageData& rowOf(std::string_view className) { return *riddle::findRiddleStage(className); }

}  // namespace

st6::st6() : RiddleStage(rowOf("st6")) {}
st7::st7() : RiddleStage(rowOf("st7")) {}
st8::st8() : RiddleStage(rowOf("st8")) {}
st9::st9() : RiddleStage(rowOf("st9")) {}
st10::st10() : RiddleStage(rowOf("st10")) {}
st11::st11() : RiddleStage(rowOf("st11")) {}
st12::st12() : RiddleStage(rowOf("st12")) {}
st13::st13() : RiddleStage(rowOf("st13")) {}
st14::st14() : RiddleStage(rowOf("st14")) {}
st15::st15() : RiddleStage(rowOf("st15")) {}

namespace riddle {

void registerStageComponents() {
    auto& r = plat::ComponentRegistry::instance();
    r.add<st6>("st6");
    r.add<st7>("st7");
    r.add<st8>("st8");
    r.add<st9>("st9");
    r.add<st10>("st10");
    r.add<st11>("st11");
    r.add<st12>("st12");
    r.add<st13>("st13");
    r.add<st14>("st14");
    r.add<st15>("st15");
}

}  // namespace riddle
