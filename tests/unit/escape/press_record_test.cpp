#include <gtest/gtest.h>

#include "stages/escape/locks.h"

namespace {

// The press record has slots 0 to 89, slot 0 never written; a press numbered beyond them must
// not write anywhere.
TEST(PressRecord, StoresInsideItsSlotsAndRefusesBeyond) {
    struct Case {
        int press;
        bool stored;
    };
    const Case cases[] = {{1, true}, {7, true}, {89, true}, {0, false}, {90, false}, {91, false}, {100000, false}, {-1, false}};
    for (const Case& c : cases) {
        // Guard slots on both sides catch a write just past the record.
        struct {
            std::array<int, 4> before{};
            escape::PressRecord record{};
            std::array<int, 4> after{};
        } mem;
        EXPECT_EQ(escape::storePress(mem.record, c.press, 3), c.stored) << c.press;
        if (c.stored) {
            EXPECT_EQ(mem.record[static_cast<size_t>(c.press)], 3);
        }
        for (int v : mem.before) EXPECT_EQ(v, 0) << c.press;
        for (int v : mem.after) EXPECT_EQ(v, 0) << c.press;
        int written = 0;
        for (int v : mem.record) written += v != 0;
        EXPECT_EQ(written, c.stored ? 1 : 0) << c.press;
    }
}

}  // namespace
