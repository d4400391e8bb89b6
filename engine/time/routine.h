#pragma once
// Routines: C++20 coroutines that run over several frames on scaled time.
//
//   Routine GameWin::fade_out() {
//       fade->set_active(true);
//       co_await wait_seconds(0.15f);
//       co_await other_routine();      // runs the child to its end, then goes on
//   }
//   start_routine(*this, fade_out());
//
// States: running (inside a resume), waiting (on wait_seconds / next_frame), finished, cancelled.
// A routine is cancelled when its owner is destroyed, its owner's object is deactivated, or
// stop_routine / stop_all_routines is called. Take parameters by value: references dangle across a wait.
#include <coroutine>
#include <exception>
#include <utility>

#include "engine/core/registry.h"

namespace th {

struct RoutineState;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* root = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Awaiting a routine runs it inside the awaiting one
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool realtime = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes after `seconds` of scaled time (at the earliest on the next frame)
inline WaitSeconds wait_seconds(float seconds) {
    return WaitSeconds{seconds, false};
}
// Resumes after `seconds` of unscaled time (runs while the time scale is 0)
inline WaitSeconds wait_seconds_realtime(float seconds) {
    return WaitSeconds{seconds, true};
}
// Resumes on the next frame
inline WaitSeconds next_frame() {
    return WaitSeconds{0.0f, false};
}

// Calling a routine method by name (a button, a timed call) starts it on the behaviour that has it
void start_routine_from_call(Component& c, Routine&& r);
template <> struct MethodResult<Routine> {
    static void handle(Component& c, Routine&& r) { start_routine_from_call(c, std::move(r)); }
};

} // namespace th
