#pragma once
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "stages/escape/locks.h"
#include "stages/escape/stage.h"

namespace frametest {

// Each lock's answer as the stage's design writes it, dial 1 or press 1 first: the values the
// dials show, the buttons pressed, or the cells a toggle lock wants on. Locks are named by their
// number or letter, an arrow lock by its view.
using Answers = std::map<std::string, std::vector<int>>;

// Every lock of the stage wants exactly the answer given for it: a dial lock the faces that show
// those values (each a face of its dial), the other locks those buttons or cells.
inline void expectAnswers(const escape::StageTables& t, const Answers& answers) {
    std::set<std::string> locks;
    auto given = [&](const std::string& lock) -> const std::vector<int>* {
        EXPECT_TRUE(locks.insert(lock).second) << "two locks named " << lock;
        const auto it = answers.find(lock);
        if (it != answers.end()) return &it->second;
        ADD_FAILURE() << "no answer given for lock " << lock;
        return nullptr;
    };
    for (const auto& l : t.dialLocks) {
        const std::vector<int>* values = given(l.no);
        if (!values) continue;
        if (values->size() != static_cast<size_t>(l.dials)) {
            ADD_FAILURE() << "lock " << l.no << " has " << l.dials << " dials, its answer " << values->size() << " values";
            continue;
        }
        std::vector<std::string> faces;
        for (int d = 1; d <= l.dials; ++d) {
            const int v = (*values)[static_cast<size_t>(d - 1)];
            EXPECT_TRUE(v >= l.faces.lowest && v <= l.faces.highest) << "lock " << l.no << " dial " << d << ": " << v;
            faces.push_back(escape::dialFace(l, d, v));
        }
        EXPECT_EQ(std::vector<std::string>(l.answer.begin(), l.answer.end()), faces) << "lock " << l.no;
    }
    for (const auto& l : t.sequenceLocks) {
        const std::vector<int>* buttons = given(l.no);
        if (!buttons) continue;
        EXPECT_EQ(l.answer, *buttons) << "lock " << l.no;
        for (int k : l.answer) EXPECT_TRUE(k >= 1 && k <= l.buttons) << "lock " << l.no << ": button " << k;
    }
    for (const auto& l : t.toggleLocks) {
        const std::vector<int>* cells = given(l.no);
        if (!cells) continue;
        EXPECT_EQ(l.on, *cells) << "lock " << l.no;
        for (int k : l.on) EXPECT_TRUE(k >= 1 && k <= l.cells) << "lock " << l.no << ": cell " << k;
    }
    for (const auto& l : t.arrowLocks) {
        const std::vector<int>* arrows = given(l.view);
        if (!arrows) continue;
        EXPECT_EQ(l.answer, *arrows) << "the arrows of " << l.view;
        for (int k : l.answer)
            EXPECT_TRUE(k >= 1 && static_cast<size_t>(k) <= l.buttons.size()) << l.view << ": arrow " << k;
    }
    for (const auto& [lock, values] : answers) EXPECT_TRUE(locks.contains(lock)) << "the stage has no lock " << lock;
}

}  // namespace frametest
