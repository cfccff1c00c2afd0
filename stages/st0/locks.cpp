/*
 * Runs the locks described by the lock table. A dial lock keeps its state in the scene: dialStep
 * moves the visible face and confirm compares the visible faces with the answer. A sequence lock
 * keeps a press count and a record in the stage: press fills them, and the press that completes
 * the answer's length starts check. Both kinds end alike, storing the key, closing the lock view
 * and showing the opened spot while the close button is held off.
 */
#include "env/game_env.h"
#include "framework/game_stat.h"
#include "platform/core/engine.h"
#include "shell/gamebase.h"
#include "stages/st0/st0.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;
using namespace st0tables;

namespace {
void on(const std::string& n, bool b) { SceneObject::Find(n)->setアクティブ(b); }
void show(const std::string& n, bool b) { SceneObject::Find(n)->set表示可(b, false); }
}  // namespace

void st0::dialOpener(const DialLock& lock) { showTop(lockView(lock.no)); }

void st0::dialStep(const DialLock& lock, int dial) {
    GameEnv::se再生("push");
    const int step = lock.backward ? -1 : 1;
    const int first = lock.backward ? lock.highest : lock.lowest;
    const int faces = lock.highest - lock.lowest + 1;
    // Looks for the shown face and moves one on, wrapping at the ends. With faces 1 to 5, forward
    // from 5 gives 6, which becomes 1; backward from 1 gives 0, which becomes 5. If no face is
    // shown, nothing moves.
    for (int i = 0; i < faces; ++i) {
        const int face = first + step * i;
        SceneObject* p = SceneObject::Find(dialPicture(lock, dial, face));
        if (!p || !p->表示可()) continue;
        int next = face + step;
        if (next > lock.highest) next = lock.lowest;
        if (next < lock.lowest) next = lock.highest;
        p->set表示可(false, false);
        show(dialPicture(lock, dial, next), true);
        return;
    }
}

plat::Routine st0::confirm(const DialLock& lock) {
    if (基礎) 基礎->セリフ閉じる();
    for (const char* answer : lock.answer) {
        if (!SceneObject::Find(answer)->表示可()) {
            GameEnv::se再生("false");
            co_return;
        }
    }
    GameEnv::se再生("true");
    // Stored before the waits, so leaving during them does not lose the right answer.
    GameStat::set状態(lock.key, true);
    on("閉じるボタン", false);
    on(confirmButton(lock.no), false);
    on(lockOpener(lock.no), false);
    co_await plat::wait_seconds(1.3);
    close();
    on("閉じるボタン", false);
    co_await plat::wait_seconds(1.3);
    for (const char* lid : lock.lids) show(lid, false);
    show(lock.picture, true);
    co_await plat::wait_seconds(0.5);
    on("閉じるボタン", true);
    on(lock.zone, true);
    if (lock.hint) ヒント();
}

void st0::sequenceOpener(const SequenceLock& lock) {
    showTop(lockView(lock.no));
    if (lock.openerResets) pressCounter(lock.no) = 0;
}

// Any number other than 10, 13 and 17 gets lock 18's field, so a new sequence lock needs a case
// here and in pressRecord.
int& st0::pressCounter(int lockNo) {
    switch (lockNo) {
        case 10: return lock_10_入力テキスト0;
        case 13: return lock_13_入力テキスト0;
        case 17: return lock_17_入力テキスト0;
        default: return lock_18_入力テキスト0;
    }
}

st0::PressRecord& st0::pressRecord(int lockNo) {
    switch (lockNo) {
        case 10: return lock_10_配列;
        case 13: return lock_13_配列;
        case 17: return lock_17_配列;
        default: return lock_18_配列;
    }
}

bool st0::storePress(PressRecord& record, int n, int k) {
    if (n < 0 || n >= kPressSlots) return false;
    record[static_cast<size_t>(n)] = k;
    return true;
}

plat::Routine st0::press(const SequenceLock& lock, int button) {
    GameEnv::se再生("push");
    if (基礎) 基礎->セリフ閉じる();
    // The number is taken before the wait, so quick taps on different buttons keep their order.
    // Counting starts at 1, which leaves slot 0 of the record unused.
    const int n = ++pressCounter(lock.no);
    const std::string zone = sequenceButton(lock.no, button);
    on(zone, false);
    show(pressFlash(lock.no, button), true);
    co_await plat::wait_seconds(0.1);
    show(pressFlash(lock.no, button), false);
    // A press past the last slot stores nothing and starts no check; its button comes back.
    const bool stored = storePress(pressRecord(lock.no), n, button);
    // Testing for equality keeps an extra press during the flash from starting a second check. The
    // last button stays off here; after a wrong answer, check switches all of them on again.
    if (stored && n == static_cast<int>(lock.answer.size())) {
        if (plat::Engine* e = plat::Engine::current()) (void)e->startRoutine(this, check(lock));
        co_return;
    }
    on(zone, true);
}

plat::Routine st0::check(const SequenceLock& lock) {
    const PressRecord& record = pressRecord(lock.no);
    bool right = true;
    // Press 1 sits in slot 1, so answer[0] is compared with record[1].
    for (size_t i = 0; i < lock.answer.size(); ++i)
        if (record[i + 1] != lock.answer[i]) right = false;
    if (!right) {
        GameEnv::se再生("false");
        // Back to 0, so the next press is number 1 and overwrites the old record.
        pressCounter(lock.no) = 0;
        for (int k = 1; k <= lock.buttons; ++k) on(sequenceButton(lock.no, k), false);
        show(errorFlash(lock.no), true);
        co_await plat::wait_seconds(0.1);
        for (int k = 1; k <= lock.buttons; ++k) on(sequenceButton(lock.no, k), true);
        show(errorFlash(lock.no), false);
        co_return;
    }
    GameEnv::se再生("true");
    GameStat::set状態(lock.key, true);
    on("閉じるボタン", false);
    on(lockOpener(lock.no), false);
    for (int k = 1; k <= lock.buttons; ++k) on(sequenceButton(lock.no, k), false);
    co_await plat::wait_seconds(1.3);
    close();
    on("閉じるボタン", false);
    co_await plat::wait_seconds(1.3);
    show(lock.lid, false);
    if (*lock.picture) show(lock.picture, true);
    co_await plat::wait_seconds(0.5);
    on(lock.zone, true);
    on("閉じるボタン", true);
    if (lock.hint) ヒント();
}
