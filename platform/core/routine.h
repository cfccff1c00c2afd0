#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

namespace plat {

class Scheduler;
struct Task;

// A step sequence: a coroutine that shows, waits and goes on. It does nothing until it is
// started on an owner (Scheduler::start, or Engine::startRoutine) or awaited by another
// sequence, which then runs it as a nested step and goes on when it ends.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        Task* task = nullptr;
        std::coroutine_handle<> continuation;
        bool failed = false;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // Awaiting runs this sequence inside the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle h_;
};

enum class WaitKind { None, Frames, Seconds, Condition };

struct Task {
    Weak<Object> owner;
    Routine::Handle top;
    std::coroutine_handle<> leaf;
    WaitKind kind = WaitKind::None;
    long long dueFrame = 0;
    double beginTime = 0;
    double seconds = 0;
    std::function<bool()> condition;
    bool finished = false;
    std::shared_ptr<bool> doneFlag = std::make_shared<bool>(false);
};

// Tells whether a started sequence has ended; awaitable.
class TaskRef {
public:
    TaskRef() = default;
    explicit TaskRef(std::shared_ptr<bool> done) : done_(std::move(done)) {}
    bool done() const { return !done_ || *done_; }

    bool await_ready() const noexcept { return done(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}

private:
    std::shared_ptr<bool> done_;
};

// Resumes once a number of frames has passed (1 = the next frame).
struct WaitFrames {
    int frames;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first frame whose time is at least `seconds` after the wait began;
// a wait of zero or less resumes the next frame.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first frame (from the next on) at which the condition holds.
struct Until {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

inline WaitFrames wait_frames(int n) { return WaitFrames{n}; }
inline WaitSeconds wait_seconds(double s) { return WaitSeconds{s}; }
// GCC 12 destroys a closure that is a temporary of a co_await operand twice, so a condition
// written in place may only capture what needs no destruction (references, plain pointers);
// a condition that owns something is named first: `auto ready = [req] {...}; co_await until(ready);`
template <class F>
Until until(F&& condition) {
    static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                  "a condition written inside co_await must capture only references or plain pointers");
    return Until{std::function<bool()>(std::forward<F>(condition))};
}

class Scheduler {
public:
    Scheduler(std::function<long long()> frame, std::function<double()> time)
        : frame_(std::move(frame)), time_(std::move(time)) {}
    ~Scheduler();

    // Runs the first step at once; the rest follows frame by frame while the owner lives.
    TaskRef start(Object* owner, Routine r);
    // Resumes every sequence whose wait is due; sequences started meanwhile wait for the next frame.
    void tick();
    // Ends every sequence of this owner now.
    void stopAll(const Object* owner);
    void clear();
    size_t size() const { return tasks_.size(); }

    long long frame() const { return frame_(); }
    double time() const { return time_(); }
    static Scheduler* current();
    static void setCurrent(Scheduler* s);

private:
    void finish(Task& t);
    void sweep();
    std::function<long long()> frame_;
    std::function<double()> time_;
    std::vector<std::unique_ptr<Task>> tasks_;
    int depth_ = 0;
};

}  // namespace plat
