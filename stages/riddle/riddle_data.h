#pragma once
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The ten riddle stages: one row per stage, read by the one riddle-stage script.
namespace riddle {

inline constexpr int kMaxDials = 4;

enum class ClearScreen { joint, allClear };

// The digits a dial shows, first to last; last is followed by first again.
struct DialFaces {
    int first;
    int last;
};
inline constexpr DialFaces kSevenFaces{1, 7};
inline constexpr DialFaces kTenFaces{0, 9};

inline constexpr int kScan1To7[] = {1, 2, 3, 4, 5, 6, 7};
inline constexpr int kScan0To9[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
inline constexpr int kScan1To0[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

struct RiddleStageData {
    std::string_view className;
    std::string_view scene;
    std::string_view stage;  // written under "ステージ"
    int dials;
    DialFaces faces;
    std::span<const int> scanOrder;
    // Tested in this order; only the first `dials` are used.
    std::array<std::string_view, kMaxDials> answerFaces;
    ClearScreen clear;
};

using enum ClearScreen;

// clang-format off
inline constexpr std::array<RiddleStageData, 10> kRiddleStages{{
//   class   scene   "ステージ" dials faces        scan order  answer faces                                      clear handler shows
    {"st6",  "st6",  "6",  1, kSevenFaces, kScan1To7, {"qest1_6"},                                      joint},
    {"st7",  "st7",  "7",  2, kTenFaces,   kScan0To9, {"qest1_1", "qest2_3"},                           joint},
    {"st8",  "st8",  "8",  3, kTenFaces,   kScan1To0, {"qest1_6", "qest2_3", "qest3_0"},                joint},
    {"st9",  "st9",  "9",  2, kTenFaces,   kScan1To0, {"qest1_7", "qest2_5"},                           joint},
    {"st10", "st10", "10", 2, kTenFaces,   kScan1To0, {"qest1_0", "qest2_4"},                           joint},
    {"st11", "st11", "11", 4, kTenFaces,   kScan1To0, {"qest1_3", "qest2_8", "qest3_9", "qest4_5"},     joint},
    {"st12", "st12", "12", 3, kTenFaces,   kScan1To0, {"qest1_3", "qest2_0", "qest3_7"},                joint},
    {"st13", "st13", "13", 4, kTenFaces,   kScan1To0, {"qest1_2", "qest2_6", "qest3_9", "qest4_8"},     joint},
    {"st14", "st14", "14", 2, kTenFaces,   kScan1To0, {"qest1_5", "qest2_7"},                           joint},
    {"st15", "st15", "15", 3, kTenFaces,   kScan1To0, {"qest1_7", "qest2_7", "qest3_7"},                allClear},
}};
// clang-format on

// The row of a class name ("st6"); null when no riddle stage has that name.
const RiddleStageData* findRiddleStage(std::string_view className);

// "qest" + dial + "_" + digit: "qest2_7".
std::string faceName(int dial, int digit);
// "透明_q_" + dial: the zone that turns the dial.
std::string dialZoneName(int dial);
// The digit after `digit` on a dial with these faces.
int nextFace(const DialFaces& faces, int digit);

// Which face of dial `dial` a tap turns: the first face in scan order that is shown; none when
// no face is shown. `shown` answers for a face name.
std::optional<int> faceToTurn(const RiddleStageData& row, int dial, const std::function<bool(const std::string&)>& shown);
// The first answer face, in dial order, that is not shown; none when every one is.
std::optional<std::string_view> firstMissingAnswer(const RiddleStageData& row,
                                                   const std::function<bool(const std::string&)>& shown);

}  // namespace riddle
