/*
 * Pins the size of each stage table and of the bindings derived from them, so a row gained or lost
 * by accident shows up, and checks how the stage's hint codes fit their lines.
 */
#include <gtest/gtest.h>

#include "stages/st0/st0.h"
#include "stages/st0/tables.h"
#include "tests/unit/escape/hint_ids.h"

namespace {

TEST(Tables, CountsOfTheStage) {
    const auto& bindings = escape::EscapeStage::bindings(st0::stageTables());
    EXPECT_EQ(bindings.size(), 248u);
    EXPECT_EQ(st0tables::replayRules().size(), 69u);
    EXPECT_EQ(st0tables::hintRules().size(), 29u);
    EXPECT_EQ(st0tables::closeUps().size(), 72u);
    EXPECT_EQ(st0tables::pickUps().size(), 21u);
    EXPECT_EQ(st0tables::dialLocks().size(), 16u);
    EXPECT_EQ(st0tables::sequenceLocks().size(), 4u);
    size_t dials = 0, buttons = 0, coroutines = 0;
    for (const auto& l : st0tables::dialLocks()) dials += static_cast<size_t>(l.dials);
    for (const auto& l : st0tables::sequenceLocks()) buttons += static_cast<size_t>(l.buttons);
    // Only bindings marked as coroutines count here, 62 of the 248.
    for (const auto& b : bindings) coroutines += b.coroutine ? 1 : 0;
    EXPECT_EQ(dials, 53u);
    EXPECT_EQ(buttons, 17u);
    // Item uses, two combinations, confirm buttons, sequence buttons and the clear zone.
    EXPECT_EQ(coroutines, 26u + 2u + 16u + 17u + 1u);
    // Each number in an answer must be a button the lock has, counted from 1; a lock with 4
    // buttons takes 1 to 4.
    for (const auto& l : st0tables::sequenceLocks())
        for (int k : l.answer) EXPECT_TRUE(k >= 1 && k <= l.buttons) << "lock " << l.no;
}

// A hint's code stays on one line in the window.
TEST(St0Hints, EachCodeStaysOnOneLine) { frametest::expectEachCodeOnOneLine("st0"); }

}  // namespace
