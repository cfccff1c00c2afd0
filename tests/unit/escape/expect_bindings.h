#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "stages/escape/stage.h"

namespace frametest {

// The stage binds every zone of `expected` once, with whether its handler waits (true), and
// nothing else.
inline void expectBindings(const escape::StageTables& tables, const std::map<std::string, bool>& expected) {
    std::map<std::string, int> seen;
    for (const auto& b : escape::EscapeStage::bindings(tables)) {
        ++seen[b.name];
        auto it = expected.find(b.name);
        if (it == expected.end()) {
            ADD_FAILURE() << "bound but not a zone of the stage: " << b.name;
            continue;
        }
        EXPECT_EQ(b.coroutine, it->second) << b.name;
    }
    for (const auto& [name, coroutine] : expected) EXPECT_EQ(seen[name], 1) << name;
}

}  // namespace frametest
