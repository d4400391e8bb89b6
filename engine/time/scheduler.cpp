/*
 * Runs delayed method calls and coroutine routines for behaviours against one clock. advance()
 * first pops due calls from a heap, then resumes waiting routines. A resumed routine either parks
 * itself again through WaitSeconds::await_suspend, which writes its wake time into the shared
 * RoutineState, or ends through FinalAwaiter. step_ carries the due time of the running step, so
 * that new delays chain from it, and busy_ puts off freeing coroutine frames while one may be
 * running. The clock must begin its frame before advance(), which reads times and frame numbers
 * from it.
 */
#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/log/assert.h"
#include "engine/log/log.h"
#include "engine/log/service.h"

namespace th {
namespace {
// Its own clock stays at 0 s and nothing advances it, so its calls and waits never come due
Scheduler& idle_scheduler() {
    // Declared before the scheduler that keeps a reference to it, so it is also destroyed after
    // it.
    static Clock clock;
    static Scheduler scheduler(clock);
    return scheduler;
}
ServiceSlot<Scheduler> g_scheduler("scheduler",
                                   "no scheduler installed; timed calls and routine waits go to an idle one that "
                                   "never runs them",
                                   &idle_scheduler);
} // namespace

Scheduler& scheduler() {
    return g_scheduler.get();
}
void set_scheduler(Scheduler* s) {
    g_scheduler.install(s);
}

void start_routine_from_call(Component& c, Routine&& r) {
    // The cast below holds only for behaviours, so a routine returned by another kind of component
    // is never started.
    if (!c.is_behaviour()) return;
    scheduler().start_routine(static_cast<Behaviour&>(c), std::move(r));
}

// -- Routine plumbing -----------------------------------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // A child hands control straight to the parent awaiting it, so only the outermost routine
    // reaches the line that sets Finished.
    if (p.continuation) return p.continuation;
    if (p.root && p.root->status != RoutineState::Status::Cancelled) p.root->status = RoutineState::Status::Finished;
    // Control goes back to Scheduler::resume. The frame stays suspended at its end, so its stored
    // error can still be read before reap() destroys it.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    // Sharing the root lets a wait at any depth record itself in the one RoutineState the
    // scheduler looks at.
    handle_.promise().root = parent.promise().root;
    handle_.promise().continuation = parent;
    return handle_;
}

void Routine::await_resume() {
    // Rethrown inside the parent, so an error climbs from child to parent until one catches it or
    // it ends up in the root promise.
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineState* s = h.promise().root;
    if (!s) return;
    s->current = h;
    // A routine cancelled while it ran stays cancelled
    if (s->status != RoutineState::Status::Cancelled) s->status = RoutineState::Status::Waiting;
    s->realtime = realtime;
    // A step due at 1.00 s but run at 1.01 s that waits 0.15 s wakes at 1.15 s, not 1.16 s.
    // Negative and NaN delays count as 0.
    s->wake_at = s->scheduler->schedule_base(realtime) + static_cast<double>(seconds > 0 ? seconds : 0.0f);
    // Without this floor, a routine started by a timed call could pass a zero wait in the routine
    // pass of the same advance().
    s->earliest_frame = s->scheduler->frame() + 1;
}

// -- Scheduler ---------------------------------------------------------------------------------------------

// Marks a step as running for its extent; steps nest (a call that starts a routine runs its first part inside)
class Scheduler::StepScope {
public:
    StepScope(Scheduler& s, double due, bool realtime) : s_(s), saved_(s.step_) { s.step_ = {true, realtime, due}; }
    ~StepScope() { s_.step_ = saved_; }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    Scheduler& s_;
    Step saved_;
};

double Scheduler::schedule_base(bool realtime) const {
    // A due time means nothing on the other clock, so a realtime wait made inside a scaled step
    // counts from the current unscaled time.
    return step_.running && step_.realtime == realtime ? step_.due : now(realtime);
}

double Scheduler::step_time(double due, bool realtime) const {
    double frame = realtime ? clock_.unscaled_delta_time() : clock_.delta_time();
    double frame_start = now(realtime) - frame;
    // For a frame from 1.00 s to 1.02 s, a step due at 1.01 s counts as 1.01 s, but one due at
    // 1.00 s counts as 1.02 s. Otherwise a chain of next_frame waits would keep the due time of
    // its first step.
    return due > frame_start + kDueSlack ? due : now(realtime);
}

Scheduler::Scheduler(Clock& clock) : clock_(clock) {}

Scheduler::~Scheduler() {
    clear();
    g_scheduler.release(this);
}

void Scheduler::push_call(Call call) {
    calls_.push_back(std::move(call));
    // The standard heap puts the greatest element on top, and later() ranks a later due time as
    // smaller. Calls due at the same time run in the order they were scheduled.
    std::push_heap(calls_.begin(), calls_.end(), later);
}

void Scheduler::invoke(Behaviour& target, const std::string& method, float delay) {
    invoke_repeating(target, method, delay, 0.0f);
}

void Scheduler::invoke_repeating(Behaviour& target, const std::string& method, float delay, float rate) {
    const TypeDesc* t = target.type();
    if (!t || !t->method(method)) {
        log::debug("scheduler", "timed call: '" + target.type_name() + "' on '" + target.object().path() +
                                    "' has no method '" + method + "'");
        return;
    }
    // The raw pointer is only compared, to find a target's calls; the Ref tells whether the target
    // still exists.
    push_call({schedule_base(false) + static_cast<double>(std::max(delay, 0.0f)), ++call_seq_, Ref<Behaviour>(&target),
               &target, method, rate, false});
}

void Scheduler::cancel_invoke(Behaviour& target, const std::string& method) {
    for (auto* list : {&calls_, &held_}) {
        for (auto& c : *list) {
            // Only marked, because taking an entry out of the middle would break the heap.
            // advance() drops it when it comes due, and pending_calls() counts it until then.
            if (c.target_raw == &target && c.method == method) c.cancelled = true;
        }
    }
}

void Scheduler::cancel_invoke(Behaviour& target) {
    for (auto* list : {&calls_, &held_}) {
        for (auto& c : *list) {
            if (c.target_raw == &target) c.cancelled = true;
        }
    }
}

bool Scheduler::is_invoking(const Behaviour& target, const std::string& method) const {
    auto live = [&](const Call& c) {
        return !c.cancelled && c.target_raw == &target && c.method == method && c.target;
    };
    return std::any_of(calls_.begin(), calls_.end(), live) || std::any_of(held_.begin(), held_.end(), live);
}

bool Scheduler::is_invoking(const Behaviour& target) const {
    auto live = [&](const Call& c) { return !c.cancelled && c.target_raw == &target && c.target; };
    return std::any_of(calls_.begin(), calls_.end(), live) || std::any_of(held_.begin(), held_.end(), live);
}

namespace {
std::string failure_text(const RoutineState& s) {
    std::string where = s.owner ? s.owner->object().path() : std::string("?");
    try {
        // Rethrowing gives access to the message inside an exception_ptr. The error must be set,
        // which resume() checks before calling this.
        std::rethrow_exception(s.root.promise().error);
    } catch (const std::exception& e) {
        return "routine on '" + where + "' failed: " + e.what();
    } catch (...) {
        return "routine on '" + where + "' failed";
    }
}
} // namespace

void Scheduler::resume(RoutineState& s) {
    TH_ASSERT(s.current && !s.current.done(), "a waiting routine has a suspended frame to resume");
    s.status = RoutineState::Status::Running;
    // Keeps a routine that stops itself from having its own frame destroyed while it runs.
    ++busy_;
    s.current.resume();
    --busy_;
    if (s.status != RoutineState::Status::Waiting) maybe_dead_ = true;
    // An exception that leaves the root routine does not come out of current.resume(); the promise
    // stores it, and it is reported here. A cancelled routine's error is not logged.
    if (s.root.promise().error && s.status != RoutineState::Status::Cancelled) {
        log::error("scheduler", failure_text(s));
        s.status = RoutineState::Status::Finished;
    }
}

RoutineHandle Scheduler::start_routine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.object().active_in_hierarchy()) {
        log::debug("scheduler", "routine not started: '" + owner.object().path() + "' is inactive");
        return {};
    }
    auto state = std::make_unique<RoutineState>();
    state->id = ++routine_seq_;
    // The frame now belongs to the state and is destroyed in reap(). On the early returns above,
    // the Routine still owns it and frees it.
    state->root = routine.release();
    state->current = state->root;
    state->owner = Ref<Behaviour>(&owner);
    state->owner_raw = &owner;
    state->scheduler = this;
    state->root.promise().root = state.get();
    // The first part may start other routines and make routines_ reallocate; the state itself
    // stays where it is.
    RoutineState* s = state.get();
    routines_.push_back(std::move(state));
    RoutineHandle handle{s->id};
    resume(*s);
    reap();
    return handle;
}

bool Scheduler::start_routine(Behaviour& owner, const std::string& method) {
    const TypeDesc* t = owner.type();
    const MethodDesc* m = t ? t->method(method) : nullptr;
    if (!m) {
        std::string text = owner.type_name();
        text.insert(0, 1, '\'');
        log::debug("scheduler", text + "' on '" + owner.object().path() + "' has no routine '" + method + "'");
        return false;
    }
    m->call(owner, {});
    // True means the method was found and called, even if the owner's inactive object kept the
    // routine from starting.
    return true;
}

void Scheduler::cancel_state(RoutineState& s) {
    if (s.status == RoutineState::Status::Finished) return;
    s.status = RoutineState::Status::Cancelled;
    maybe_dead_ = true;
}

void Scheduler::stop_routine(RoutineHandle handle) {
    for (auto& s : routines_) {
        if (s->id == handle.id) cancel_state(*s);
    }
    reap();
}

void Scheduler::stop_all_routines(Behaviour& owner) {
    for (auto& s : routines_) {
        if (s->owner_raw == &owner) cancel_state(*s);
    }
    reap();
}

int Scheduler::running_routines(const Behaviour& owner) const {
    int n = 0;
    for (const auto& s : routines_) {
        if (s->owner_raw == &owner &&
            (s->status == RoutineState::Status::Waiting || s->status == RoutineState::Status::Running)) {
            ++n;
        }
    }
    return n;
}

void Scheduler::on_behaviour_deactivated(Behaviour& b) {
    stop_all_routines(b);
}

void Scheduler::on_component_destroyed(Component& c) {
    if (!c.is_behaviour()) return;
    auto& b = static_cast<Behaviour&>(c);
    stop_all_routines(b);
    cancel_invoke(b);
}

void Scheduler::reap() {
    // Frames are destroyed only here, never while one of them is running
    if (busy_ > 0 || !maybe_dead_) return;
    // Cleared before frames are destroyed, since destructors of their locals may cancel further
    // routines and set it again.
    maybe_dead_ = false;
    std::vector<std::unique_ptr<RoutineState>> dead;
    for (auto& s : routines_) {
        if (s->status == RoutineState::Status::Finished || s->status == RoutineState::Status::Cancelled) {
            dead.push_back(std::move(s));
        }
    }
    std::erase(routines_, nullptr);
    for (auto& s : dead) {
        // Destroying the root frame also destroys the child it awaits, because that Routine object
        // lives inside the parent's frame.
        if (s->root) s->root.destroy();
    }
}

void Scheduler::advance() {
    ++busy_;
    // Timed calls that fall due now, in due order; calls scheduled during this pass wait for a later frame
    double now_scaled = now(false);
    uint64_t last_seq = call_seq_;
    while (!calls_.empty() && calls_.front().due <= now_scaled + kDueSlack) {
        std::pop_heap(calls_.begin(), calls_.end(), later);
        Call c = std::move(calls_.back());
        calls_.pop_back();
        if (c.cancelled || !c.target) continue;
        // With last_seq at 7, a zero-delay call made by a running call gets 8 and is set aside, so
        // calls that reschedule themselves cannot keep this loop going.
        if (c.seq > last_seq) {
            held_.push_back(std::move(c));
            continue;
        }
        if (c.rate > 0) {
            // Held before the call, so a call that cancels its own repeat finds it
            Call next = c;
            // Counted from the due time, not from now: a 0.5 s repeat due at 1.0 s and run at 1.02
            // s is next due at 1.5 s. It still runs at most once per advance().
            next.due += c.rate;
            next.seq = ++call_seq_;
            held_.push_back(std::move(next));
        }
        StepScope step(*this, step_time(c.due, false), false);
        call_method(*c.target, c.method);
    }
    for (auto& c : held_) {
        if (!c.cancelled) push_call(std::move(c));
    }
    held_.clear();

    // Routines due now; ones started during this pass first run their own waits on later frames
    size_t count = routines_.size();
    // Uses an index because a resumed routine may append to routines_; busy_ keeps reap() from
    // removing entries meanwhile.
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineState* s = routines_[i].get();
        if (s->status != RoutineState::Status::Waiting) continue;
        if (!s->owner) {
            s->status = RoutineState::Status::Cancelled;
            maybe_dead_ = true;
            continue;
        }
        if (clock_.frame_count() < s->earliest_frame || now(s->realtime) + kDueSlack < s->wake_at) continue;
        StepScope step(*this, step_time(s->wake_at, s->realtime), s->realtime);
        resume(*s);
    }
    --busy_;
    reap();
}

void Scheduler::clear() {
    calls_.clear();
    held_.clear();
    for (auto& s : routines_)
        s->status = RoutineState::Status::Cancelled;
    maybe_dead_ = true;
    // Inside a running step this frees nothing yet; the marked frames go once the outermost step
    // has ended.
    reap();
}

} // namespace th
