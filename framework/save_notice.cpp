/*
 * Tracks woken notices weakly and switches the first child of each: a new notice takes the current
 * state from GameStat, and later changes arrive through showAll.
 */
#include "framework/save_notice.h"

#include <vector>

#include "framework/game_stat.h"

namespace com::quorbel::adv {
namespace {

std::vector<plat::Weak<SaveNotice>>& notices() {
    static std::vector<plat::Weak<SaveNotice>> all;
    return all;
}

}  // namespace

void SaveNotice::awake() {
    auto& all = notices();
    // Dead entries are dropped only here; showAll merely skips them.
    std::erase_if(all, [](const plat::Weak<SaveNotice>& n) { return !n.get(); });
    all.emplace_back(this);
    show(GameStat::savingFails());
}

void SaveNotice::showAll(bool shown) {
    for (const auto& n : notices())
        if (SaveNotice* notice = n.get()) notice->show(shown);
}

void SaveNotice::show(bool shown) {
    if (node().children().empty()) return;
    plat::Node& child = *node().children().front();
    if (child.activeSelf() != shown) child.setActive(shown);
}

}  // namespace com::quorbel::adv
