#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "stages/escape/scene_needs.h"

// Which zones are one thing in two states, from what one list of steps switches off and on.
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const escape::DialLock kDial{"07", 2, {.lowest = 1, .highest = 3, .scanFrom = {}}, {"input_07_1_1", "input_07_2_3"},
                             "proc_07", {{"box_cl"}, {"box_itm"}, "透明_box_itm"}};
const escape::SequenceLock kButtons{.no = "k", .buttons = 2, .answer = {1, 2}, .key = "proc_k",
                                    .opening = {{"door_cl"}, {}, "透明_door_itm"}, .counter = nullptr,
                                    .record = nullptr, .extraZones = {{"透明_k_1b"}, {}}};

Pairs statesOf(const char* effects) {
    const escape::ReplayRule rules[] = {{"proc", effects}};
    const escape::StageTables t{.scene = "states", .number = "9", .items = {.folder = "x"}, .mainViews = {},
                                .firstView = "", .replay = {.start = "", .rules = rules},
                                .dialLocks = std::span(&kDial, 1), .sequenceLocks = std::span(&kButtons, 1)};
    return escape::zoneStates(t);
}

TEST(ZoneStates, OneListMakesOneThingOfWhatItSwitchesOffAndOn) {
    struct Case {
        const char* effects;
        Pairs states;
    };
    const Case cases[] = {
        {"off 透明_gate; on 透明_room", {{"透明_gate", "透明_room"}}},
        {"off 透明_pot; off 透明_guard; on 透明_pot_2", {{"透明_pot", "透明_pot_2"}}},
        // Two things go and one comes: which one it is, the list does not tell.
        {"off 透明_pot; off 透明_guard; on 透明_shard", {}},
        // A zone switched off and on again stays what it was.
        {"off 透明_gate; off 透明_bell; on 透明_bell; on 透明_room", {{"透明_gate", "透明_room"}}},
        // A lock's own confirm button and buttons, in the lock's view, leave its opener and the
        // item it held one thing.
        {"off 透明_btn_input_07; off 透明_lock_input_07; on 透明_box_itm", {{"透明_lock_input_07", "透明_box_itm"}}},
        {"off 透明_input_07_1; off 透明_input_07_2; off 透明_lock_input_07; on 透明_box_itm",
         {{"透明_lock_input_07", "透明_box_itm"}}},
        {"off 透明_input_k_1; off 透明_k_1b; off 透明_input_k_2; off 透明_lock_input_k; on 透明_door_itm",
         {{"透明_lock_input_k", "透明_door_itm"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(statesOf(c.effects), c.states) << c.effects;
}

}  // namespace
