// Prints what an escape stage's tables need of its scene, as JSON, for the scene generator:
//   stage_tables st0
//   stage_tables --list      the escape stages it knows
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "stages/escape/locks.h"
#include "stages/escape/scene_needs.h"
#include "stages/escape/stage.h"
#include "tools/scenegen/escape_stages.h"

namespace {

// Builds a JSON string literal: the text goes between double quotes, with a backslash put before
// each quote or backslash, so a"b comes out as "a\"b". The other bytes are copied as they are,
// which leaves Japanese captions in UTF-8 intact, since no byte of a multi-byte character equals
// one of the escaped ones.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        // A raw line break is not allowed inside a JSON string, so it becomes a backslash and an
        // n, and the continue keeps the raw byte from being added as well.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// These words go into the output as each object's "kind", so changing one changes what the reader
// of the JSON has to match. With no default case, a compiler that warns of unhandled enumerators
// can point out a new kind; until it has a case, it would print as an empty string.
const char* kindName(escape::SceneNeed::Kind k) {
    switch (k) {
        case escape::SceneNeed::MainView: return "main view";
        case escape::SceneNeed::CloseUp: return "close-up";
        case escape::SceneNeed::LockView: return "lock view";
        case escape::SceneNeed::ItemView: return "item view";
        case escape::SceneNeed::Zone: return "zone";
        case escape::SceneNeed::Picture: return "picture";
    }
    return "";
}

// Writes the JSON straight to standard output, piece by piece. Each list puts its separator before
// every entry but the first, because JSON allows no trailing comma; that is why first is set again
// whenever a new list opens.
void print(const escape::StageTables& t) {
    std::cout << "{\n  \"scene\": " << quoted(t.scene) << ",\n  \"objects\": [\n";
    bool first = true;
    for (const escape::SceneNeed& n : escape::sceneNeeds(t)) {
        std::cout << (first ? "" : ",\n") << "    {\"kind\": " << quoted(kindName(n.kind)) << ", \"name\": " << quoted(n.name)
                  << ", \"view\": " << quoted(n.view) << ", \"near\": " << quoted(n.near) << ", \"role\": " << quoted(n.role)
                  << ", \"caption\": " << quoted(n.caption);
        // Both flags have three states: true, false, or not stated. The key is left out when the
        // flag is unset, so that a missing key is not taken for false.
        if (n.shown) std::cout << ", \"shown\": " << (*n.shown ? "true" : "false");
        if (n.tappable) std::cout << ", \"tappable\": " << (*n.tappable ? "true" : "false");
        if (!n.pictures.empty()) {
            std::cout << ", \"pictures\": [";
            for (size_t k = 0; k < n.pictures.size(); ++k) std::cout << (k ? ", " : "") << quoted(n.pictures[k]);
            std::cout << "]";
        }
        std::cout << "}";
        first = false;
    }
    std::cout << "\n  ],\n  \"states\": [";
    first = true;
    for (const auto& [earlier, later] : escape::zoneStates(t)) {
        std::cout << (first ? "" : ", ") << "[" << quoted(earlier) << ", " << quoted(later) << "]";
        first = false;
    }
    // What a replay rule shows and switches on together: the end state of a use, which stays.
    std::cout << "],\n  \"finals\": [";
    first = true;
    for (const escape::ReplayRule& r : t.replay.rules) {
        // The names are gathered over all steps before any pair is written, so a Show is paired
        // with an On wherever each stands in the rule.
        std::vector<std::string> shown, on;
        escape::forEachStep(escape::EscapeStage::steps(r.effects), [&](const escape::Step& s) {
            if (s.kind == escape::Step::Show) shown.push_back(s.name);
            if (s.kind == escape::Step::On) on.push_back(s.name);
        });
        // Every shown name is paired with every name switched on: two shown and one switched on
        // give two pairs. A rule that lacks either kind adds nothing.
        for (const std::string& p : shown)
            for (const std::string& z : on) {
                std::cout << (first ? "" : ", ") << "[" << quoted(p) << ", " << quoted(z) << "]";
                first = false;
            }
    }
    // An object keyed by zone, not a list of pairs, so it relies on a zone having one move in the
    // table.
    std::cout << "],\n  \"moves\": {";
    first = true;
    for (const escape::Move& m : t.moves) {
        std::cout << (first ? "" : ", ") << quoted(m.zone) << ": " << quoted(m.view);
        first = false;
    }
    std::cout << "},\n  \"locks\": [\n";
    first = true;
    for (const escape::DialLock& l : t.dialLocks) {
        std::cout << (first ? "" : ",\n") << "    {\"view\": " << quoted(escape::lockView(l)) << ", \"dials\": [";
        for (int d = 1; d <= l.dials; ++d) {
            std::cout << (d > 1 ? ", " : "") << "{\"zone\": " << quoted(escape::dialZone(l, d)) << ", \"faces\": [";
            // Both ends of the range are included, and it need not start at 0 or 1, so the comma
            // test compares with the lowest face. Faces 0 to 9 give ten pairs of name and number.
            for (int f = l.faces.lowest; f <= l.faces.highest; ++f)
                std::cout << (f > l.faces.lowest ? ", " : "") << "[" << quoted(escape::dialFace(l, d, f)) << ", " << f << "]";
            std::cout << "]}";
        }
        std::cout << "], \"confirm\": " << quoted(escape::confirmButton(l)) << "}";
        first = false;
    }
    // Here first is not reset: dial, sequence and toggle locks share the one "locks" array, and
    // the separator must carry over even when an earlier kind has no entries. An entry's kind
    // shows in its key: "dials", "buttons" or "cells".
    for (const escape::SequenceLock& l : t.sequenceLocks) {
        std::cout << (first ? "" : ",\n") << "    {\"view\": " << quoted(escape::lockView(l)) << ", \"buttons\": [";
        for (int k = 1; k <= l.buttons; ++k) {
            std::cout << (k > 1 ? ", " : "") << "{\"flash\": " << quoted(escape::pressFlash(l, k)) << ", \"zones\": [";
            // A flag of its own for the inner list, as first still tells whether a lock has been
            // written.
            bool firstZone = true;
            for (const std::string& z : escape::buttonZones(l, k)) {
                std::cout << (firstZone ? "" : ", ") << quoted(z);
                firstZone = false;
            }
            std::cout << "]}";
        }
        std::cout << "], \"error\": " << quoted(escape::errorFlash(l)) << ", \"entered\": " << quoted(escape::enteredText(l))
                  << "}";
        first = false;
    }
    for (const escape::ToggleLock& l : t.toggleLocks) {
        std::cout << (first ? "" : ",\n") << "    {\"view\": " << quoted(escape::lockView(l)) << ", \"cells\": [";
        for (int k = 1; k <= l.cells; ++k)
            std::cout << (k > 1 ? ", " : "") << "{\"picture\": " << quoted(escape::cellPicture(l, k))
                      << ", \"zone\": " << quoted(escape::cellZone(l, k)) << "}";
        std::cout << "], \"confirm\": " << quoted(escape::confirmButton(l)) << ", \"entered\": "
                  << quoted(escape::enteredText(l)) << "}";
        first = false;
    }
    // Arrow locks get a separate list, so first starts over. Their buttons and arrows are names
    // held in the table and indexed from 0, whereas the other locks' part names are made from
    // numbers counted from 1.
    std::cout << "\n  ],\n  \"arrows\": [";
    first = true;
    for (const escape::ArrowLock& l : t.arrowLocks) {
        std::cout << (first ? "" : ", ") << "{\"view\": " << quoted(l.view) << ", \"press\": " << quoted(l.pressPicture)
                  << ", \"buttons\": [";
        for (size_t k = 0; k < l.buttons.size(); ++k) std::cout << (k ? ", " : "") << quoted(l.buttons[k]);
        std::cout << "], \"arrows\": [";
        for (size_t k = 0; k < l.arrows.size(); ++k) std::cout << (k ? ", " : "") << quoted(l.arrows[k]);
        std::cout << "], \"entered\": " << quoted(escape::enteredText(l)) << "}";
        first = false;
    }
    std::cout << "]\n}\n";
}

}  // namespace

// Exits with 0 after printing, 1 for an unknown stage and 2 for a wrong number of arguments.
// Messages go to standard error, so standard output carries only the JSON or the list.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: stage_tables SCENE   (one of:";
        for (const auto& row : scenegen::escapeStages()) std::cerr << " " << row.scene;
        std::cerr << ")\n";
        return 2;
    }
    if (std::string_view(argv[1]) == "--list") {
        for (const auto& row : scenegen::escapeStages()) std::cout << row.scene << "\n";
        return 0;
    }
    for (const auto& row : scenegen::escapeStages()) {
        // The string_view makes this a comparison of the characters; two plain char pointers would
        // be compared by address.
        if (std::string_view(argv[1]) != row.scene) continue;
        print(row.tables());
        return 0;
    }
    std::cerr << "stage_tables: no escape stage named " << argv[1] << "\n";
    return 1;
}
