#pragma once
// Timed calls by method name and routines, both on scaled time. At time scale 0 both stand still.
// Timed calls die with their behaviour or scene but keep running while the object is inactive;
// routines stop when their object is deactivated or destroyed.
//
// A call or a wait made while a timed call or a routine step runs counts from the moment that step was due,
// not from the frame that ran it: a chain of steps adds up to the sum of its delays (within the last frame)
// instead of gaining the overshoot of every step. A step that could not run in the frame it fell due (shorter
// than a frame, or next_frame) counts from the frame it ran in. Calls and waits made anywhere else count from
// the current time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/time/clock.h"
#include "engine/time/routine.h"

namespace th {

struct RoutineState {
    enum class Status { Running, Waiting, Finished, Cancelled };
    uint64_t id = 0;
    Routine::Handle root;
    std::coroutine_handle<> current; // innermost routine to resume
    Ref<Behaviour> owner;
    Behaviour* owner_raw = nullptr;
    Status status = Status::Running;
    double wake_at = 0.0;
    bool realtime = false;
    int earliest_frame = 0;
    class Scheduler* scheduler = nullptr;
};

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Scheduler : public WorldListener {
public:
    explicit Scheduler(Clock& clock);
    ~Scheduler() override;

    // Calls `method` on `target` after `delay` scaled seconds; several pending calls of one name may coexist
    void invoke(Behaviour& target, const std::string& method, float delay);
    // Calls it after `delay`, then every `rate` seconds until cancelled
    void invoke_repeating(Behaviour& target, const std::string& method, float delay, float rate);
    void cancel_invoke(Behaviour& target, const std::string& method);
    void cancel_invoke(Behaviour& target);
    bool is_invoking(const Behaviour& target, const std::string& method) const;
    bool is_invoking(const Behaviour& target) const;

    // Runs the routine at once up to its first wait
    RoutineHandle start_routine(Behaviour& owner, Routine routine);
    // Starts the routine registered under `method` (a method returning Routine)
    bool start_routine(Behaviour& owner, const std::string& method);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines(Behaviour& owner);
    int running_routines(const Behaviour& owner) const;
    size_t pending_calls() const { return calls_.size() + held_.size(); }
    size_t routine_count() const { return routines_.size(); }

    // Runs due timed calls, then due routines (frame step 4)
    void advance();
    void clear();

    double now(bool realtime) const { return realtime ? clock_.exact_unscaled_time() : clock_.exact_time(); }
    int frame() const { return clock_.frame_count(); }
    // Where a delay given now counts from, on the scaled or the unscaled clock: the due time of the running
    // step when there is one on that clock, else now(realtime)
    double schedule_base(bool realtime) const;

    void on_behaviour_deactivated(Behaviour& b) override;
    void on_component_destroyed(Component& c) override;

private:
    struct Call {
        double due;
        uint64_t seq;
        Ref<Behaviour> target;
        const Behaviour* target_raw;
        std::string method;
        float rate; // > 0 repeats
        bool cancelled;
    };
    static bool later(const Call& a, const Call& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    // Slack when comparing due times with the clock: delays are floats, so a step due "at 0.15 s" may sit a few
    // ten-millionths of a second past the frame that reaches 0.15 s
    static constexpr double kDueSlack = 1e-6;
    void push_call(Call call);
    void cancel_state(RoutineState& s);
    // Frees finished and cancelled routines, unless a routine is running right now (it may be the one)
    void reap();
    void resume(RoutineState& s);
    // The moment a step that is due now counts as having happened: its due time when that fell within this
    // frame, else (it was held to a later frame) the current time
    double step_time(double due, bool realtime) const;

    // The step advance() is running, if any, for schedule_base
    struct Step {
        bool running = false;
        bool realtime = false;
        double due = 0.0;
    };
    class StepScope;

    Clock& clock_;
    std::vector<Call> calls_; // a heap, earliest on top
    // Calls set aside during advance() until it ends (repeats and calls made by the calls it runs);
    // cancelling sees them too
    std::vector<Call> held_;
    uint64_t call_seq_ = 0;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    uint64_t routine_seq_ = 0;
    // Inside advance() or a routine's resumption: frames are not freed then
    int busy_ = 0;
    // Some routine may have finished or been cancelled since the last reap
    bool maybe_dead_ = false;
    Step step_;
};

// The scheduler of the running engine
// With none installed: a warning once and an idle one (engine/log/service.h)
Scheduler& scheduler();
void set_scheduler(Scheduler* s);

// Shorthands for behaviours
inline void invoke(Behaviour& b, const std::string& method, float delay) {
    scheduler().invoke(b, method, delay);
}
inline RoutineHandle start_routine(Behaviour& b, Routine r) {
    return scheduler().start_routine(b, std::move(r));
}

} // namespace th
