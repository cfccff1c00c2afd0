/*
 * Checks the arithmetic of dials and the naming of lock zones, with no scene or engine. A dial's
 * faces give a scan order; the successor of a face and the face found as shown both follow from
 * that order.
 */
#include <gtest/gtest.h>

#include <set>

#include "stages/escape/dial.h"
#include "stages/escape/locks.h"

using escape::dial::Faces;

namespace {

// A set of faces is written as lowest face, highest face, whether it runs backward, and an
// optional face to start the scan at.
struct OrderCase {
    const char* what;
    Faces faces;
    std::vector<int> scan;
};

TEST(Dial, ScanOrderAndSuccessorFollowTheFaceOrder) {
    const OrderCase cases[] = {
        {"1 to 5", {1, 5, false, {}}, {1, 2, 3, 4, 5}},
        {"0 to 9", {0, 9, false, {}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"1 to 9, then 0", {0, 9, false, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        {"backward 5 to 1", {1, 5, true, {}}, {5, 4, 3, 2, 1}},
        {"a scan start off the dial starts at the first face", {1, 3, false, 7}, {1, 2, 3}},
    };
    for (const OrderCase& c : cases) {
        EXPECT_EQ(escape::dial::scanOrder(c.faces), c.scan) << c.what;
        // Each face's successor is the next in the scan, the last followed by the first.
        for (size_t i = 0; i < c.scan.size(); ++i)
            EXPECT_EQ(escape::dial::successor(c.faces, c.scan[i]), c.scan[(i + 1) % c.scan.size()]) << c.what;
    }
}

TEST(Dial, TheShownFaceIsTheFirstInScanOrder) {
    struct Case {
        std::set<int> shown;
        std::optional<int> found;
    };
    const Faces oneToZero{0, 9, false, 1};
    // The order decides when two faces are shown: with the scan 1 to 9 and then 0, {0, 9} gives 9,
    // not the smaller 0.
    const Case cases[] = {{{}, std::nullopt}, {{4}, 4}, {{0}, 0}, {{0, 9}, 9}, {{3, 7}, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(escape::dial::shownFace(oneToZero, [&](int f) { return c.shown.count(f) > 0; }), c.found);
}

TEST(LockNames, PatternsFillNumberDialFaceAndButton) {
    struct Case {
        const char* pattern;
        const char* no;
        int dial, face, button;
        const char* name;
    };
    // The number is inserted as text, so "07" keeps its zero, while the padding of dial and face
    // depends on the pattern: dial 1 becomes "1" or "01". {a} turns button 1 into "a" and 3 into
    // "c", and an unknown {x} stays as it is.
    const Case cases[] = {
        {escape::kInputNames.face, "07", 1, 3, 0, "input_07_1_03"},
        {escape::kInputNamesTwoDigitDials.face, "15", 1, 3, 0, "input_15_01_03"},
        {escape::kLockInputNames.face, "20", 2, 3, 0, "input_20_2_3"},
        {escape::kLockInputNames.opener, "k", 0, 0, 0, "透明_lock_input_k"},
        {escape::kInputNames.flash, "10", 0, 0, 4, "半透明_input_10_4"},
        {"input_{no}_{a}", "12", 0, 0, 1, "input_12_a"},
        {"input_{no}_{a}", "12", 0, 0, 3, "input_12_c"},
        {"{no}{x}", "e", 0, 0, 0, "e{x}"},
    };
    for (const Case& c : cases) EXPECT_EQ(escape::lockName(c.pattern, c.no, c.dial, c.face, c.button), c.name);
}

}  // namespace
