#include "stages/riddle/riddle_data.h"

namespace riddle {

const RiddleStageData* findRiddleStage(std::string_view className) {
    for (const auto& row : kRiddleStages)
        if (row.className == className) return &row;
    return nullptr;
}

std::string faceName(int dial, int digit) { return "qest" + std::to_string(dial) + "_" + std::to_string(digit); }

std::string dialZoneName(int dial) { return "透明_q_" + std::to_string(dial); }

int nextFace(const DialFaces& faces, int digit) { return digit >= faces.last ? faces.first : digit + 1; }

std::optional<int> faceToTurn(const RiddleStageData& row, int dial,
                              const std::function<bool(const std::string&)>& shown) {
    for (int digit : row.scanOrder)
        if (shown(faceName(dial, digit))) return digit;
    return std::nullopt;
}

std::optional<std::string_view> firstMissingAnswer(const RiddleStageData& row,
                                                   const std::function<bool(const std::string&)>& shown) {
    for (int k = 0; k < row.dials && k < kMaxDials; ++k)
        if (!shown(std::string(row.answerFaces[k]))) return row.answerFaces[k];
    return std::nullopt;
}

}  // namespace riddle
