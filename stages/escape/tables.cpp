/*
 * Turns an escape stage's table rows into the strings other code works with. Items derives an
 * item's id, key and picture path from its short name. restartSteps writes the row of a game-over
 * area as text in the step notation, and stepTexts gathers the step texts held in the tables, each
 * labelled with its origin. Nothing here parses or runs steps, and no state is kept between calls.
 */
#include "stages/escape/tables.h"

#include <string>

namespace escape {

std::string Items::id(std::string_view name) const { return "z_itm_" + std::string(name); }
std::string Items::key(std::string_view name) const { return "itm_" + std::string(name); }

std::string Items::picture(std::string_view name) const {
    std::string_view picture = name;
    // A shared row changes only the picture; id and key keep the item's own name. If two rows name
    // the same item, the later one wins.
    for (const SharedPicture& s : shared)
        if (name == s.item) picture = s.picture;
    return "Images/Stage/" + std::string(folder) + "/itm_" + std::string(picture);
}

std::string restartSteps(std::span<const RestartArea> areas, std::string_view area) {
    for (const RestartArea& a : areas) {
        if (area != a.area) continue;
        std::vector<std::string> steps;
        // An empty true key counts as already written, so no "set" step is made for it.
        bool trueWritten = !*a.trueKey;
        for (const char* k : a.falseKeys) {
            // With false keys a and c and true key b this gives "unset a; set b; unset c". Without
            // inKeyOrder, or when no false key sorts after b, the set comes last.
            if (!trueWritten && a.inKeyOrder && std::string_view(a.trueKey) < k) {
                steps.push_back(std::string("set ") + a.trueKey);
                trueWritten = true;
            }
            steps.push_back(std::string("unset ") + k);
        }
        if (!trueWritten) steps.push_back(std::string("set ") + a.trueKey);
        std::string s;
        for (const std::string& step : steps) s += (s.empty() ? "" : "; ") + step;
        return s;
    }
    return "";
}

// A new table field that holds steps must be added here too, or its texts will be absent from the
// list. The entries point at the tables' own characters, so those must outlive the result.
std::vector<StepText> stepTexts(const StageTables& t) {
    std::vector<StepText> out;
    auto add = [&](std::string where, const char* text) {
        if (text && *text) out.push_back({std::move(where), text});
    };
    add("replay start", t.replay.start);
    for (const ReplayRule& r : t.replay.rules) add(std::string("replay ") + r.key, r.effects);
    for (const PickUp& p : t.pickUps) {
        add(std::string("pick-up ") + p.zone, p.extra);
        add(std::string("pick-up hint ") + p.zone, p.hint);
    }
    for (const ItemUse& u : t.itemUses) {
        add(std::string("item use ") + u.zone, u.then);
        add(std::string("wrong item ") + u.zone, u.wrong);
    }
    for (const StepRow& r : t.stepRows) add(std::string("steps ") + r.zone, r.steps);
    for (const Combination& c : t.combinations) add(std::string("combination ") + c.zone, c.hint);
    for (const Pager& p : t.pagers)
        for (size_t i = 0; i < p.pages.size(); ++i) add(std::string("page ") + std::to_string(i + 1) + " of " + p.zone, p.pages[i]);
    for (const DialLock& l : t.dialLocks) add(std::string("lock ") + l.no, l.after);
    for (const SequenceLock& l : t.sequenceLocks) add(std::string("lock ") + l.no, l.after);
    for (const ToggleLock& l : t.toggleLocks) add(std::string("lock ") + l.no, l.after);
    for (const ArrowLock& l : t.arrowLocks) {
        add(std::string("entry ") + l.entry, l.enter);
        add(std::string("right arrows ") + l.view, l.right);
        add(std::string("wrong arrows ") + l.view, l.wrong);
    }
    return out;
}

}  // namespace escape
