/*
 * Runs step sequences written as coroutines: start runs one up to its first wait, and tick resumes
 * those whose wait is over. A sequence and the ones nested in it share one task, where each wait
 * records the coroutine to resume and what it waits for. The waits read frame and time from the
 * current scheduler, which start and tick set around each resume. Ended tasks are only marked
 * until no resume is in progress; then sweep frees them.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace plat {
namespace {
Scheduler* g_current = nullptr;
}

Scheduler* Scheduler::current() { return g_current; }
void Scheduler::setCurrent(Scheduler* s) { g_current = s; }

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // A nested sequence that failed ends the whole sequence: the steps after it assume it ran.
    if (p.continuation && !p.failed) return p.continuation;
    // Reached by an outermost sequence, or by a failed nested one, whose parents then stay
    // suspended until the sweep.
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("step sequence ended by an error: ") + e.what());
    } catch (...) {
        Log::error("step sequence ended by an unknown error");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// Returning the nested handle runs it at once, without waiting for a tick. It takes over the
// parent's task, so its waits suspend the whole sequence.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& p = h_.promise();
    p.task = parent.promise().task;
    p.continuation = parent;
    return h_;
}

namespace {
Task* taskOf(Routine::Handle h) { return h.promise().task; }
}  // namespace

void TaskRef::await_suspend(Routine::Handle h) noexcept {
    Task* t = taskOf(h);
    if (!t) return;
    auto flag = done_;
    t->leaf = h;
    t->kind = WaitKind::Condition;
    // A reference without a flag counts as done, so waiting on it cannot hang.
    t->condition = [flag] { return !flag || *flag; };
}

void WaitFrames::await_suspend(Routine::Handle h) noexcept {
    Task* t = taskOf(h);
    if (!t) return;
    t->leaf = h;
    t->kind = WaitKind::Frames;
    // Zero or negative counts still wait one frame: at frame 10, a count of 0 is due at 11 and a
    // count of 3 at 13.
    t->dueFrame = Scheduler::current()->frame() + std::max(1, frames);
}

void WaitSeconds::await_suspend(Routine::Handle h) noexcept {
    Task* t = taskOf(h);
    if (!t) return;
    t->leaf = h;
    if (seconds <= 0) {
        t->kind = WaitKind::Frames;
        t->dueFrame = Scheduler::current()->frame() + 1;
        return;
    }
    t->kind = WaitKind::Seconds;
    t->beginTime = Scheduler::current()->time();
    t->seconds = seconds;
}

void Until::await_suspend(Routine::Handle h) noexcept {
    Task* t = taskOf(h);
    if (!t) return;
    t->leaf = h;
    t->kind = WaitKind::Condition;
    t->condition = condition;
    // The condition is first tested on the next frame, even if it holds already.
    t->dueFrame = Scheduler::current()->frame() + 1;
}

Scheduler::~Scheduler() { clear(); }

TaskRef Scheduler::start(Object* owner, Routine r) {
    if (!r.valid()) return TaskRef();
    auto task = std::make_unique<Task>();
    task->owner = Weak<Object>(owner);
    task->top = r.release();
    // Must be set before the resume, because the waits find their task through the promise.
    task->top.promise().task = task.get();
    task->leaf = task->top;
    Task* raw = task.get();
    TaskRef ref(raw->doneFlag);
    tasks_.push_back(std::move(task));
    // Starts can nest, from inside a running step, so the outer scheduler is put back afterwards.
    Scheduler* previous = g_current;
    g_current = this;
    ++depth_;
    raw->leaf.resume();
    --depth_;
    g_current = previous;
    if (raw->finished) finish(*raw);
    if (depth_ == 0) sweep();
    return ref;
}

void Scheduler::finish(Task& t) {
    t.finished = true;
    *t.doneFlag = true;
}

void Scheduler::tick() {
    Scheduler* previous = g_current;
    g_current = this;
    ++depth_;
    const long long frame = frame_();
    const double now = time_();
    const size_t count = tasks_.size();
    // The count is taken beforehand, so sequences started during this tick wait for the next one.
    // Nothing is removed meanwhile, as depth_ holds off the sweep.
    for (size_t i = 0; i < count && i < tasks_.size(); ++i) {
        Task& t = *tasks_[i];
        if (t.finished) continue;
        // A sequence does not outlive its owner: once that reads as null, it ends without another
        // step.
        if (!t.owner) {
            finish(t);
            continue;
        }
        bool due = false;
        switch (t.kind) {
            case WaitKind::None: due = false; break;
            case WaitKind::Frames: due = frame >= t.dueFrame; break;
            // The small margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1,
            // yet must end a wait of 1 second.
            case WaitKind::Seconds: due = now - t.beginTime >= t.seconds - 1e-9; break;
            case WaitKind::Condition: due = frame >= t.dueFrame && (!t.condition || t.condition()); break;
        }
        if (!due) continue;
        // The old wait is cleared before resuming, since the step may record its next wait in the
        // same fields.
        t.kind = WaitKind::None;
        t.condition = nullptr;
        t.leaf.resume();
        if (t.finished) finish(t);
    }
    --depth_;
    g_current = previous;
    if (depth_ == 0) sweep();
}

void Scheduler::stopAll(const Object* owner) {
    for (auto& t : tasks_) {
        Object* o = t->owner.get();
        // Tasks whose owner has died are ended here as well, whichever owner was asked for.
        if (!o || o == owner) finish(*t);
    }
    if (depth_ == 0) sweep();
}

void Scheduler::sweep() {
    // Frames are destroyed only outside any resume, so a sequence never frees itself mid-step.
    std::vector<std::unique_ptr<Task>> dead;
    auto it = std::stable_partition(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->finished; });
    // Moved out of the list first, so destructors run by destroying a frame do not meet a
    // half-swept list.
    for (auto d = it; d != tasks_.end(); ++d) dead.push_back(std::move(*d));
    tasks_.erase(it, tasks_.end());
    for (auto& d : dead) {
        *d->doneFlag = true;
        if (d->top) d->top.destroy();
    }
}

void Scheduler::clear() {
    // When called from inside a step, this only marks the tasks; the outermost start or tick
    // sweeps them on its way out.
    for (auto& t : tasks_) t->finished = true;
    if (depth_ == 0) sweep();
}

}  // namespace plat
