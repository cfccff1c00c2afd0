/*
 * These tests hold the riddle table to its own rules: the naming and order of the rows, a scan
 * order that covers the faces, answers that fit the dials, and a registered component for each
 * row. They read the table directly and need no scene or engine. Only the last test changes shared
 * state, by registering the stage components.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component_registry.h"
#include "stages/riddle/riddle_data.h"
#include "stages/riddle/riddle_stage.h"

namespace {

using riddle::kRiddleStages;

TEST(RiddleTableTest, RowsNameStagesSixToFifteenInTheirOwnScenes) {
    // Counts along with the rows, so a gap or a swapped pair fails at once. The first row must be
    // st6 with the stage text "6".
    int number = 6;
    for (const auto& row : kRiddleStages) {
        SCOPED_TRACE(row.className);
        EXPECT_EQ(row.className, "st" + std::to_string(number));
        EXPECT_EQ(row.scene, row.className);
        EXPECT_EQ(row.stage, std::to_string(number));
        EXPECT_GE(row.dials, 1);
        EXPECT_LE(row.dials, riddle::kMaxDials);
        EXPECT_EQ(row.clear, number == 15 ? riddle::allClear : riddle::joint);
        // Compares addresses: the lookup must give the table's own row and not a copy.
        EXPECT_EQ(riddle::findRiddleStage(row.className), &row);
        ++number;
    }
    EXPECT_EQ(riddle::findRiddleStage("st5"), nullptr);
    EXPECT_EQ(riddle::findRiddleStage("st16"), nullptr);
}

TEST(RiddleTableTest, TheScanVisitsEveryFaceOnce) {
    for (const auto& row : kRiddleStages) {
        SCOPED_TRACE(row.className);
        std::vector<int> scan(row.scanOrder.begin(), row.scanOrder.end());
        std::vector<int> faces;
        for (int d = row.faces.first; d <= row.faces.last; ++d) faces.push_back(d);
        // After sorting, equality means that no face is left out and none is visited twice. The
        // order itself is free here.
        std::sort(scan.begin(), scan.end());
        EXPECT_EQ(scan, faces);
    }
}

TEST(RiddleTableTest, AnswerFacesAreOnePerDialInDialOrder) {
    // The answers as the riddles give them, digit per dial.
    const std::vector<std::vector<int>> answers = {{6},    {1, 3},       {6, 3, 0}, {7, 5},       {0, 4},
                                                   {3, 8, 9, 5}, {3, 0, 7}, {2, 6, 9, 8}, {5, 7}, {7, 7, 7}};
    // Guards the indexing below and also fixes the number of rows at ten, which the counting test
    // does not do by itself.
    ASSERT_EQ(answers.size(), kRiddleStages.size());
    for (size_t i = 0; i < kRiddleStages.size(); ++i) {
        const auto& row = kRiddleStages[i];
        SCOPED_TRACE(row.className);
        ASSERT_EQ(answers[i].size(), static_cast<size_t>(row.dials));
        // Dials count from 1 and the array from 0. The loop goes on past row.dials to check that
        // the unused places are empty.
        for (int k = 1; k <= riddle::kMaxDials; ++k) {
            const std::string_view face = row.answerFaces[k - 1];
            if (k > row.dials) {
                EXPECT_TRUE(face.empty()) << "an answer face past the last dial";
                continue;
            }
            const int digit = answers[i][k - 1];
            EXPECT_EQ(face, riddle::faceName(k, digit));
            EXPECT_GE(digit, row.faces.first);
            EXPECT_LE(digit, row.faces.last);
        }
    }
}

TEST(RiddleTableTest, EachClassIsRegisteredWithItsOwnRow) {
    // The registry can create a stage by its class name only after this call.
    riddle::registerStageComponents();
    for (const auto& row : kRiddleStages) {
        SCOPED_TRACE(row.className);
        std::unique_ptr<plat::Component> made = plat::ComponentRegistry::instance().create(row.className);
        auto* stage = dynamic_cast<RiddleStage*>(made.get());
        ASSERT_NE(stage, nullptr);
        // Each component must refer to the table's own row, so a class registered with its
        // neighbour's row fails here.
        EXPECT_EQ(&stage->row(), &row);
        EXPECT_EQ(stage->gameview順序1, std::vector<std::string>{"bg01"});
    }
}

}  // namespace
