/*
 * Answers the questions the riddle script asks about a stage row: which row belongs to a class,
 * which face a tap turns, and which answer face is still missing. What is on screen comes in
 * through the `shown` callback, so nothing here touches the scene. The stepping and scanning of
 * faces is left to the escape stages' dial code.
 */
#include "stages/riddle/riddle_data.h"

#include "stages/escape/dial.h"

namespace riddle {

const RiddleStageData* findRiddleStage(std::string_view className) {
    for (const auto& row : kRiddleStages)
        if (row.className == className) return &row;
    return nullptr;
}

std::string faceName(int dial, int digit) { return "qest" + std::to_string(dial) + "_" + std::to_string(digit); }

std::string dialZoneName(int dial) { return "透明_q_" + std::to_string(dial); }

namespace {

// The row's dial in the terms of the escape stages' dials: the scan starts at its first face.
escape::dial::Faces dialOf(const DialFaces& faces, std::span<const int> scanOrder) {
    // Only the first entry of scanOrder is used: kScan1To0 on faces 0 to 9 passes 1 as the start.
    return {faces.first, faces.last, false,
            scanOrder.empty() ? std::nullopt : std::optional<int>(scanOrder.front())};
}

}  // namespace

int nextFace(const DialFaces& faces, int digit) { return escape::dial::successor(dialOf(faces, {}), digit); }

std::optional<int> faceToTurn(const RiddleStageData& row, int dial,
                              const std::function<bool(const std::string&)>& shown) {
    return escape::dial::shownFace(dialOf(row.faces, row.scanOrder),
                                   [&](int digit) { return shown(faceName(dial, digit)); });
}

std::optional<std::string_view> firstMissingAnswer(const RiddleStageData& row,
                                                   const std::function<bool(const std::string&)>& shown) {
    // For st7 with qest1_1 and qest2_5 shown, the result is qest2_3.
    for (int k = 0; k < row.dials && k < kMaxDials; ++k)
        if (!shown(std::string(row.answerFaces[k]))) return row.answerFaces[k];
    return std::nullopt;
}

}  // namespace riddle
