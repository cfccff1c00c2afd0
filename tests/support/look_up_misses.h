#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace porumea::test {

// Log lines, from line `from` on, that say a name was looked up and not found: a scene object,
// view, text area, picture, node, scene or component the code expected to be there.
inline std::vector<std::string> lookUpMisses(size_t from = 0) {
    static constexpr std::string_view kMissWords[] = {
        "見つかりません", "がありません", "存在しません", "存在しない", "there is no ", "no node named",
        "not found", "no object named",
    };
    // A canvas of the first scene waits for the environment that scene is adding: not a miss.
    static constexpr std::string_view kWaiting = "5fps後に取得再試行します";
    std::vector<std::string> misses;
    const auto& lines = plat::Log::lines();
    for (size_t i = from; i < lines.size(); ++i) {
        const std::string& text = lines[i].text;
        if (text.find(kWaiting) != std::string::npos) continue;
        for (std::string_view w : kMissWords)
            if (text.find(w) != std::string::npos) {
                misses.push_back(text);
                break;
            }
    }
    return misses;
}

}  // namespace porumea::test
