#pragma once
// Timed calls by method name and routines, both on scaled time. At time scale 0 both stand still.
// Timed calls die with their behaviour or scene but keep running while the object is inactive;
// routines stop when their object is deactivated or destroyed.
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
    std::coroutine_handle<> current;  // innermost routine to resume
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

    double now(bool realtime) const { return realtime ? clock_.unscaled_time() : clock_.time(); }
    int frame() const { return clock_.frame_count(); }

    void on_behaviour_deactivated(Behaviour& b) override;
    void on_component_destroyed(Component& c) override;

private:
    struct Call {
        double due;
        uint64_t seq;
        Ref<Behaviour> target;
        const Behaviour* target_raw;
        std::string method;
        float rate;  // > 0 repeats
        bool cancelled;
    };
    static bool later(const Call& a, const Call& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    void push_call(Call call);
    void cancel_state(RoutineState& s);
    // Frees finished and cancelled routines, unless a routine is running right now (it may be the one)
    void reap();
    void resume(RoutineState& s);

    Clock& clock_;
    std::vector<Call> calls_;  // a heap, earliest on top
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
};

// The scheduler of the running engine (engine/log/service.h: with none installed, a warning once and an idle one)
Scheduler& scheduler();
void set_scheduler(Scheduler* s);

// Shorthands for behaviours
inline void invoke(Behaviour& b, const std::string& method, float delay) { scheduler().invoke(b, method, delay); }
inline RoutineHandle start_routine(Behaviour& b, Routine r) { return scheduler().start_routine(b, std::move(r)); }


}  // namespace th
