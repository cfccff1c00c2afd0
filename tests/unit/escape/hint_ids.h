#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <pugixml.hpp>
#include <string>

#include "stages/escape/stage.h"
#include "stages/escape/steps.h"

namespace frametest {

// The hint ids that step texts set, each with whether it offers the third level.
inline void collectHintIds(const char* text, std::map<std::string, bool>& ids) {
    escape::forEachStep(escape::parse(text).steps, [&](const escape::Step& s) {
        if (s.kind == escape::Step::HintId) ids[s.name] = s.level3;
    });
}

inline std::map<std::string, bool> hintIds(const escape::StageTables& tables) {
    std::map<std::string, bool> ids;
    for (const auto& t : escape::stepTexts(tables)) collectHintIds(t.text, ids);
    return ids;
}

// Each id has its three levels in the server's hint document.
inline void expectHintLevels(const std::map<std::string, bool>& ids) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(PORUMEA_SOURCE_DIR) + "/server/docs/hints.xml").c_str()));
    for (const auto& [id, level3] : ids) {
        const auto h = doc.child("hints").find_node([&](const pugi::xml_node& n) {
            return std::string(n.name()) == "ヒント" && n.attribute("項目").value() == id;
        });
        ASSERT_TRUE(h) << id;
        for (const char* level : {"ヒント1", "ヒント2", "ヒント3"}) EXPECT_STRNE(h.attribute(level).value(), "") << id;
    }
}

// The window may end a line after a "・", so a hint's code ("2・1・3") is held together by a word
// joiner on each side of each of its dots; every dot of the stage's hints parts a code.
inline void expectEachCodeOnOneLine(const char* stageName) {
    const std::string joiner = "\u2060", dot = "・";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(PORUMEA_SOURCE_DIR) + "/server/docs/hints.xml").c_str()));
    const pugi::xml_node stage = doc.child("hints").find_child_by_attribute("stage", "name", stageName);
    ASSERT_TRUE(stage) << stageName;
    for (const pugi::xml_node& hint : stage.children("ヒント"))
        for (const char* level : {"ヒント1", "ヒント2", "ヒント3"}) {
            const std::string text = hint.attribute(level).value();
            for (std::size_t at = text.find(dot); at != std::string::npos; at = text.find(dot, at + 1)) {
                const bool held = at >= joiner.size() && text.compare(at - joiner.size(), joiner.size(), joiner) == 0 &&
                                  text.compare(at + dot.size(), joiner.size(), joiner) == 0;
                EXPECT_TRUE(held) << hint.attribute("項目").value() << " " << level << ": a line may end inside \""
                                  << text << "\"";
            }
        }
}

}  // namespace frametest
