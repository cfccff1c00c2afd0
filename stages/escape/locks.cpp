/*
 * Runs the stage's dial, sequence, toggle and arrow locks. An opener or entry method brings up the
 * lock, taps change pictures or record presses, and a check compares them with the answer. For the
 * first three kinds a right answer sets the game state, switches controls off and goes through
 * opened(); arrow locks leave the outcome to their own step lists. Names of scene objects are
 * built from patterns or taken from the lock's data. Routines that touch the stage after a wait
 * hold it weakly and test it first.
 */
#include "stages/escape/locks.h"

#include <algorithm>
#include <cstdio>

#include "env/game_env.h"
#include "framework/game_stat.h"
#include "platform/core/appearance.h"
#include "platform/core/engine.h"
#include "platform/core/ui.h"
#include "stages/escape/stage.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;

namespace escape {
namespace {

// Pads to two digits, so 7 becomes 07. Twelve bytes hold the longest 32-bit value, -2147483648,
// with its terminator.
std::string two(int n) {
    char b[12];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

void on(const std::string& n, bool b) { SceneObject::Find(n)->setアクティブ(b); }
void show(const std::string& n, bool b) { SceneObject::Find(n)->set表示可(b, false); }

void open(const Opening& o) {
    for (const char* lid : o.lids) show(lid, false);
    for (const char* p : o.pictures) show(p, true);
}

void switchAll(const SequenceLock& l, bool b) {
    for (int k = 1; k <= l.buttons; ++k)
        for (const std::string& z : buttonZones(l, k)) on(z, b);
}

}  // namespace

// Replaces the marks in a pattern from left to right. "{no}_{dd}_{f}" with no "A", dial 3 and face
// 7 gives "A_03_7"; {a} turns button 2 into "b" and is empty outside 1 to 26.
std::string lockName(const char* pattern, std::string_view no, int dial, int face, int button) {
    const std::pair<std::string_view, std::string> fills[] = {
        {"{no}", std::string(no)}, {"{dd}", two(dial)}, {"{d}", std::to_string(dial)},
        {"{ff}", two(face)},       {"{f}", std::to_string(face)}, {"{k}", std::to_string(button)},
        {"{a}", button >= 1 && button <= 26 ? std::string(1, static_cast<char>('a' + button - 1)) : std::string()},
    };
    std::string out;
    std::string_view p = pattern;
    // Only the pattern is scanned, so a filled-in value that looks like a mark is not replaced
    // again. Text that matches no mark is copied one character at a time.
    while (!p.empty()) {
        bool filled = false;
        for (const auto& [mark, value] : fills) {
            if (p.substr(0, mark.size()) != mark) continue;
            out += value;
            p.remove_prefix(mark.size());
            filled = true;
            break;
        }
        if (!filled) {
            out += p.front();
            p.remove_prefix(1);
        }
    }
    return out;
}

// The press number is the index itself and slot 0 is refused, so the checks compare answer entry i
// with slot i + 1.
bool storePress(PressRecord& record, int n, int k) {
    if (n < 1 || n >= kPressSlots) return false;
    record[static_cast<size_t>(n)] = k;
    return true;
}

std::string lockView(const DialLock& l) { return lockName(l.names->view, l.no); }
std::string lockView(const SequenceLock& l) { return lockName(l.names->view, l.no); }
std::string lockOpener(const DialLock& l) { return lockName(l.names->opener, l.no); }
std::string lockOpener(const SequenceLock& l) { return lockName(l.names->opener, l.no); }
std::string dialZone(const DialLock& l, int dial) { return lockName(l.names->dialZone, l.no, dial); }
std::string dialFace(const DialLock& l, int dial, int face) { return lockName(l.names->face, l.no, dial, face); }
std::string confirmButton(const DialLock& l) { return lockName(l.names->confirm, l.no); }
std::string sequenceButton(const SequenceLock& l, int k) { return lockName(l.names->button, l.no, 0, 0, k); }
std::string pressFlash(const SequenceLock& l, int k) { return lockName(l.names->flash, l.no, 0, 0, k); }
std::string errorFlash(const SequenceLock& l) { return lockName(l.names->errorFlash, l.no); }

std::string lockView(const ToggleLock& l) { return lockName(l.names->view, l.no); }
std::string lockOpener(const ToggleLock& l) { return lockName(l.names->opener, l.no); }
std::string confirmButton(const ToggleLock& l) { return lockName(l.names->confirm, l.no); }
// The cell number travels as the button argument, so toggle patterns name a cell with {k} or {a},
// not with {d}.
std::string cellZone(const ToggleLock& l, int cell) { return lockName(l.names->button, l.no, 0, 0, cell); }
std::string cellPicture(const ToggleLock& l, int cell) { return lockName(l.names->flash, l.no, 0, 0, cell); }

std::vector<std::string> buttonZones(const SequenceLock& l, int k) {
    std::vector<std::string> zones{sequenceButton(l, k)};
    // extraZones counts from 0 and buttons from 1. A lock may list fewer entries than it has
    // buttons; the rest have just their own zone.
    if (k >= 1 && static_cast<size_t>(k) <= l.extraZones.size())
        for (const char* z : l.extraZones[static_cast<size_t>(k - 1)]) zones.emplace_back(z);
    return zones;
}

// The result is both the name of the scene's text object and the key into entered_, so the two
// stay in step only if callers build it here.
std::string enteredText(const SequenceLock& l) { return lockView(l) + "_entered"; }
std::string enteredText(const ToggleLock& l) { return lockView(l) + "_entered"; }
std::string enteredText(const ArrowLock& l) { return std::string(l.view) + "_entered"; }

std::string enteredLine(const std::vector<std::string>& symbols) {
    constexpr size_t kShown = 12;
    if (symbols.empty()) return "";
    std::string line = "入力：";
    // Long entries keep their tail: of 15 symbols the first 3 are replaced by the ellipsis,
    // symbols 4 to 15 are shown, and the count still says 15.
    const size_t first = symbols.size() > kShown ? symbols.size() - kShown : 0;
    if (first > 0) line += "… ";
    for (size_t i = first; i < symbols.size(); ++i) line += (i > first ? " " : "") + symbols[i];
    return line + "（" + std::to_string(symbols.size()) + "）";
}

namespace {

// What a player sees on a zone: its icon, else its caption, else its label's text.
std::string symbolOf(const std::string& zone, int button) {
    plat::Engine* e = plat::Engine::current();
    const plat::Node* n = e ? e->scenes().findAny(zone) : nullptr;
    if (n) {
        const plat::Appearance a = plat::appearanceOf(*n);
        if (!a.icon.empty()) return a.icon;
        if (!a.caption.empty()) return a.caption;
        if (const plat::Node* label = n->findDescendant(zone + "_label"))
            if (const auto* t = label->getComponent<plat::Text>(); t && !t->text.empty()) return t->text;
    }
    // Reached when the zone is missing or shows nothing, so each press still adds a symbol.
    return std::to_string(button);
}

}  // namespace

// Builds the line before the list is moved into entered_. The list is kept even when the scene has
// no text object to show it.
void EscapeStage::showEntered(const std::string& text, std::vector<std::string> symbols) {
    plat::Engine* e = plat::Engine::current();
    if (plat::Node* n = e ? e->scenes().findAny(text) : nullptr)
        if (auto* t = n->getComponent<plat::Text>()) t->text = enteredLine(symbols);
    entered_[text] = std::move(symbols);
}

// before is the number of presses counted so far, and symbols beyond it are cut off. With 4
// symbols listed and a count of 2, the list shrinks to 2 and the new symbol becomes the third.
void EscapeStage::entered(const std::string& text, int before, const std::string& zone, int button) {
    std::vector<std::string> symbols = entered_[text];
    if (before >= 0 && static_cast<size_t>(before) < symbols.size()) symbols.resize(static_cast<size_t>(before));
    symbols.push_back(symbolOf(zone, button));
    showEntered(text, std::move(symbols));
}

void EscapeStage::dialOpener(const DialLock& lock) {
    if (tables_.zoomsCloseLine) closeLine();
    showTop(lockView(lock));
}

void EscapeStage::dialTap(const DialLock& lock, int dial) {
    if (lock.tapClosesLine) closeLine();
    GameEnv::se再生("push");
    // No number is stored for a dial: the visible picture is its position. If no face is visible,
    // the tap sounds but turns nothing.
    const auto face = dial::shownFace(lock.faces, [&](int f) { return SceneObject::Find(dialFace(lock, dial, f))->表示可(); });
    if (!face) return;
    show(dialFace(lock, dial, *face), false);
    show(dialFace(lock, dial, dial::successor(lock.faces, *face)), true);
}

plat::Routine EscapeStage::confirm(const DialLock& lock) {
    closeLine();
    // The answer names the face pictures that must be visible. The first hidden one ends the check
    // with the false sound and leaves the dials as they are.
    for (const char* answer : lock.answer) {
        if (!SceneObject::Find(answer)->表示可()) {
            GameEnv::se再生("false");
            co_return;
        }
    }
    std::vector<std::string> off{confirmButton(lock), lockOpener(lock)};
    off.insert(off.end(), lock.alsoOff.begin(), lock.alsoOff.end());
    co_await rightAnswer(lock.key, off, lock.opening, lock.waits, lock.after);
}

// off is taken by value so the list lives in the routine's own frame. opening and waits are
// references and must outlive the waits in opened().
plat::Routine EscapeStage::rightAnswer(const char* key, std::vector<std::string> off, const Opening& opening,
                                       const LockWaits& waits, const char* after) {
    GameEnv::se再生("true");
    // Set before the first wait, so the lock counts as solved even if the stage goes away while it
    // opens.
    GameStat::set状態(key, true);
    on("閉じるボタン", false);
    for (const std::string& z : off) on(z, false);
    co_await opened(opening, waits, after);
}

// The waits pace three stages: the view closes after the first, the lids give way to the pictures
// after the second, and controls return and the follow-up steps run after the third.
plat::Routine EscapeStage::opened(const Opening& opening, const LockWaits& waits, const char* after) {
    const plat::Weak<EscapeStage> self(this);
    co_await plat::wait_seconds(waits.first);
    if (!self) co_return;
    close();
    // Repeated after close(), so the button starts the next wait switched off whatever close() did
    // to it.
    on("閉じるボタン", false);
    co_await plat::wait_seconds(waits.second);
    if (!self) co_return;
    open(opening);
    co_await plat::wait_seconds(waits.third);
    if (!self) co_return;
    if (opening.closeButtonBack) on("閉じるボタン", true);
    // An empty name means there is no zone to switch on; the pointer itself must not be null.
    if (*opening.zone) on(opening.zone, true);
    co_await run(steps(after));
}

void EscapeStage::sequenceOpener(const SequenceLock& lock) {
    if (tables_.zoomsCloseLine) closeLine();
    showTop(lockView(lock));
    // Without this flag a half-entered sequence survives leaving the view. With it, the counter
    // and the shown line are reset together.
    if (lock.openerResets) {
        pressCounter(lock) = 0;
        showEntered(enteredText(lock), {});
    }
}

// Only the pressed button's own zone is off during the flash, so presses of other buttons can
// overlap this one. lock is used after the wait and must outlive it.
plat::Routine EscapeStage::press(const SequenceLock& lock, int button) {
    const plat::Weak<EscapeStage> self(this);
    GameEnv::se再生("push");
    closeLine();
    const std::string zone = sequenceButton(lock, button);
    // Must come before the increment, because entered() cuts the list at the count of earlier
    // presses.
    entered(enteredText(lock), pressCounter(lock), zone, button);
    int n = ++pressCounter(lock);
    on(zone, false);
    show(pressFlash(lock, button), true);
    co_await plat::wait_seconds(lock.flash);
    if (!self) co_return;
    show(pressFlash(lock, button), false);
    // Matters when presses overlap: if a second press follows during the first one's flash,
    // re-reading gives both the number 2, where the other mode keeps 1 and 2.
    if (lock.pressNumber == PressNumber::afterFlash) n = pressCounter(lock);
    // A press outside the record stores nothing and starts no check.
    const bool stored = storePress(pressRecord(lock), n, button);
    if (stored && n == static_cast<int>(lock.answer.size())) {
        const bool busy = lock.oneCheckAtATime && checking(lock);
        // The check runs as a routine of its own, so this press does not wait for the error flash
        // or the opening.
        if (plat::Engine* e = plat::Engine::current(); e && !busy) (void)e->startRoutine(this, check(lock));
        // The button left off here comes back through switchAll() when the answer is wrong.
        if (!lock.lastButtonBack) co_return;
        // A right answer switched every button off, this one too: it stays off while the lock opens.
        if (lock.buttonsOffOnRight && checking(lock) && GameStat::get状態(lock.key, false)) co_return;
    }
    on(zone, true);
}

// Locks are matched by address, so callers must pass the same object each time, not a copy.
bool EscapeStage::checking(const SequenceLock& lock) const {
    for (const SequenceLock* l : checking_)
        if (l == &lock) return true;
    return false;
}

plat::Routine EscapeStage::check(const SequenceLock& lock) {
    const plat::Weak<EscapeStage> self(this);
    // Marks the check as running until the routine ends, however it ends.
    struct Running {
        plat::Weak<EscapeStage> stage;
        const SequenceLock* lock;
        ~Running() {
            // The stage may be gone when the routine is destroyed, so the list is reached through
            // the weak pointer.
            if (EscapeStage* s = stage.get()) std::erase(s->checking_, lock);
        }
    };
    checking_.push_back(&lock);
    const Running running{self, &lock};
    const PressRecord& record = pressRecord(lock);
    bool right = true;
    // An answer of 3, 1, 2 needs those values in slots 1, 2 and 3. An answer longer than the
    // record comes out wrong instead of reading past its end.
    for (size_t i = 0; i < lock.answer.size() && right; ++i)
        right = i + 1 < record.size() && record[i + 1] == lock.answer[i];
    if (!right) {
        GameEnv::se再生("false");
        // The record itself is not cleared; counting restarts at 1 and later presses overwrite its
        // slots.
        pressCounter(lock) = 0;
        showEntered(enteredText(lock), {});
        switchAll(lock, false);
        show(errorFlash(lock), true);
        co_await plat::wait_seconds(lock.errorFlash);
        if (!self) co_return;
        switchAll(lock, true);
        show(errorFlash(lock), false);
        co_return;
    }
    GameEnv::se再生("true");
    GameStat::set状態(lock.key, true);
    on("閉じるボタン", false);
    on(lockOpener(lock), false);
    if (lock.buttonsOffOnRight) switchAll(lock, false);
    co_await opened(lock.opening, lock.waits, lock.after);
}

void EscapeStage::toggleOpener(const ToggleLock& lock) {
    if (tables_.zoomsCloseLine) closeLine();
    showTop(lockView(lock));
}

void EscapeStage::toggleTap(const ToggleLock& lock, int cell) {
    closeLine();
    GameEnv::se再生("push");
    SceneObject* picture = SceneObject::Find(cellPicture(lock, cell));
    picture->set表示可(!picture->表示可(), false);
    // The cells on, in their order.
    std::vector<std::string> on;
    for (int k = 1; k <= lock.cells; ++k)
        if (SceneObject* p = SceneObject::FindOrNull(cellPicture(lock, k)); p && p->表示可())
            on.push_back(symbolOf(cellZone(lock, k), k));
    showEntered(enteredText(lock), std::move(on));
}

// Only the pattern counts, not the taps that made it.
plat::Routine EscapeStage::confirm(const ToggleLock& lock) {
    closeLine();
    for (int k = 1; k <= lock.cells; ++k) {
        // Cells must match both ways: with 1 and 3 wanted out of four, 2 and 4 have to be hidden
        // as well.
        const bool wanted = std::find(lock.on.begin(), lock.on.end(), k) != lock.on.end();
        if (SceneObject::Find(cellPicture(lock, k))->表示可() != wanted) {
            GameEnv::se再生("false");
            co_return;
        }
    }
    std::vector<std::string> off{confirmButton(lock), lockOpener(lock)};
    co_await rightAnswer(lock.key, off, lock.opening, lock.waits, lock.after);
}

void EscapeStage::arrowEntry(const ArrowLock& lock) {
    apply(steps(lock.enter));
    // counter is a pointer to member: the lock data says which of the stage's counters to use, and
    // the value lives in the stage.
    this->*lock.counter = 0;
    showEntered(enteredText(lock), {});
}

// button counts from 1 and indexes both buttons and arrows directly, so it must lie within both
// lists.
plat::Routine EscapeStage::arrowPress(const ArrowLock& lock, int button) {
    const plat::Weak<EscapeStage> self(this);
    auto arrows = [&](bool b) {
        for (auto it = lock.buttons.rbegin(); it != lock.buttons.rend(); ++it) on(*it, b);
    };
    GameEnv::se再生("push");
    closeLine();
    entered(enteredText(lock), this->*lock.counter, lock.buttons[static_cast<size_t>(button - 1)], button);
    const int n = ++(this->*lock.counter);
    // All arrows stay off through the three waits, so the number taken above still fits when the
    // press is stored.
    arrows(false);
    co_await plat::wait_seconds(lock.pressWait);
    if (!self) co_return;
    show(lock.pressPicture, true);
    co_await plat::wait_seconds(lock.pressWait);
    if (!self) co_return;
    const std::string arrow = lock.arrows[static_cast<size_t>(button - 1)];
    show(arrow, true);
    co_await plat::wait_seconds(lock.pressWait);
    if (!self) co_return;
    show(lock.pressPicture, false);
    show(arrow, false);
    const bool stored = storePress(this->*lock.record, n, button);
    if (stored && n == static_cast<int>(lock.answer.size())) {
        if (plat::Engine* e = plat::Engine::current()) (void)e->startRoutine(this, arrowCheck(lock));
        // After the last press the arrows stay off; whether they return is up to the lock's right
        // or wrong steps.
        co_return;
    }
    arrows(true);
}

// Has no co_await, so the comparison and the reset happen during the call itself, and only the
// returned steps run as a routine.
plat::Routine EscapeStage::arrowCheck(const ArrowLock& lock) {
    const PressRecord& record = this->*lock.record;
    bool right = true;
    for (size_t i = 0; i < lock.answer.size() && right; ++i) right = i + 1 < record.size() && record[i + 1] == lock.answer[i];
    if (right) return run(lock.right);
    // Reset on a wrong answer only; after a right one the count stands until arrowEntry() clears
    // it.
    this->*lock.counter = 0;
    showEntered(enteredText(lock), {});
    return run(lock.wrong);
}

}  // namespace escape
