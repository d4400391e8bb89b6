/*
 * Moves an object along waypoints with a travel budget per frame, and pulses an object's scale. On
 * each frame PathMover spends speed times dt on the legs ahead; arrive() picks the next target and
 * then sends the calls attached to the waypoint just reached. Those calls may start, stop or pause
 * the mover, so a shared serial number tells the running step that its state was taken over. The
 * WaypointCall codec loads, saves and copies these calls. ButtonPulse hands its beat to the tween
 * service if it can, and otherwise computes the same curve itself.
 */
#include "engine/kits/path/path_mover.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_service.h"

namespace th {

// -- Waypoint calls --------------------------------------------------------------------------------------

bool FieldCodec<WaypointCall>::read(const Json& j, WaypointCall& out, const LoadContext& ctx, std::string& why) {
    // Fails with a reason in `why` when a known key has a bad value; an unknown key is only
    // reported and loading goes on.
    if (!j.is_object()) {
        why = "expected {\"waypoint\", \"method\", \"target\"}, got " + json_kind(j);
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "waypoint" && it.key() != "method" && it.key() != "target" && it.key() != "arg") {
            ctx.report("waypoint call: unknown key '" + it.key() + "'");
        }
    }
    // Starting from defaults keeps a reused `out` from holding on to an old target or arg when the
    // JSON omits those keys.
    out = WaypointCall{};
    // The index must be stored as an integer, so 1.5 is refused as well as -1. The upper end isn't
    // checked here, since the waypoint list isn't known; a call past the end just never matches an
    // arrival.
    if (!j.contains("waypoint") || !j["waypoint"].is_number_integer() || j["waypoint"].get<int>() < 0) {
        why = "waypoint call: 'waypoint' must be a waypoint index >= 0";
        return false;
    }
    out.waypoint = j["waypoint"].get<int>();
    if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty()) {
        why = "waypoint call at " + std::to_string(out.waypoint) + ": 'method' must be a method name";
        return false;
    }
    out.method = j["method"].get<std::string>();
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        if (!a.is_null() && !a.is_boolean() && !a.is_number() && !a.is_string()) {
            why = "waypoint call '" + out.method + "': 'arg' must be a number, bool or string, got " + json_kind(a);
            return false;
        }
        out.arg = parse_method_arg(a);
    }
    // A null target counts as absent, which leaves the reference empty and so means the moving
    // object.
    if (j.contains("target") && !j["target"].is_null()) {
        if (!j["target"].is_string()) {
            why =
                "waypoint call '" + out.method + "': 'target' must be a scene reference, got " + json_kind(j["target"]);
            return false;
        }
        if (!ctx.defer_ref) {
            why = "waypoint call '" + out.method + "': 'target' needs a scene to resolve in";
            return false;
        }
        // The reference is filled in later through this pointer, so `out` must stay at the same
        // address until the deferred references have been resolved.
        ObjectRef* slot = &out.target;
        ctx.defer_ref(j["target"].get<std::string>(), [slot](SceneObject* o, std::string&) {
            *slot = ObjectRef(o);
            return true;
        });
    }
    return true;
}

Json FieldCodec<WaypointCall>::write(const WaypointCall& c) {
    Json j = Json::object();
    j["waypoint"] = c.waypoint;
    j["method"] = c.method;
    // The target is written as a scene path, and only if the reference is set; without the key,
    // the call loads as one on the moving object.
    if (c.target) j["target"] = c.target->path();
    if (auto* v = std::get_if<int>(&c.arg)) j["arg"] = *v;
    if (auto* v = std::get_if<float>(&c.arg)) j["arg"] = *v;
    if (auto* v = std::get_if<bool>(&c.arg)) j["arg"] = *v;
    if (auto* v = std::get_if<std::string>(&c.arg)) j["arg"] = *v;
    return j;
}

void FieldCodec<WaypointCall>::copy(const WaypointCall& s, WaypointCall& d, const CopyContext& ctx) {
    d = s;
    // The plain assignment above also copied the target as it stands; the reference codec then
    // sets it again using the copy context.
    FieldCodec<ObjectRef>::copy(s.target, d.target, ctx);
}

// -- PathMover --------------------------------------------------------------------------------------------

int PathMover::waypoint_count() const {
    // The order of these tests is the priority of the sources, and waypoint_position() must use
    // the same one. A non-empty `waypoints` wins even if its entries are gone.
    if (!waypoints.empty()) return static_cast<int>(waypoints.size());
    if (path) return path->child_count();
    return static_cast<int>(points.size());
}

bool PathMover::waypoint_position(int index, Vec3& out) const {
    if (index < 0 || index >= waypoint_count()) return false;
    auto i = static_cast<size_t>(index);
    if (!waypoints.empty()) {
        // A missing transform keeps its index and yields false, so later waypoints, and the calls
        // tied to their indices, don't shift.
        if (!waypoints[i]) return false;
        out = waypoints[i]->position();
        return true;
    }
    if (path) {
        out = path->child(index)->position();
        return true;
    }
    out = points[i];
    return true;
}

void PathMover::start_moving() {
    start_moving(start_index);
}

void PathMover::start_moving(int index) {
    int n = waypoint_count();
    if (n == 0) {
        log::debug("path", "object '" + object().path() + "': PathMover has no waypoints");
        moving_ = false;
        return;
    }
    if (index < 0 || index >= n) {
        log::debug("path", "object '" + object().path() + "': PathMover start waypoint " + std::to_string(index) +
                               " is outside 0.." + std::to_string(n - 1) + "; using the nearest end");
        // With 4 waypoints, index 7 becomes 3 and -2 becomes 0.
        index = std::clamp(index, 0, n - 1);
    }
    moving_ = true;
    paused_ = false;
    pause_left_ = 0.0f;
    finished_ = false;
    target_ = index;
    // Tells an advance() that is in the middle of an arrival to end its step, so travel to the new
    // target begins with the next one.
    ++serial_;
}

void PathMover::stop() {
    moving_ = false;
    paused_ = false;
    ++serial_;
}

void PathMover::pause(float seconds) {
    paused_ = true;
    // Negative, infinite and NaN times all become 0, which holds the object until resume().
    pause_left_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    ++serial_;
}

void PathMover::resume() {
    paused_ = false;
    pause_left_ = 0.0f;
}

void PathMover::on_enable() {
    if (start_on_enable) start_moving();
}

void PathMover::update() {
    advance(clock().delta_time());
}

void PathMover::arrive(int index) {
    int n = waypoint_count();
    // Everything is updated before any call is sent, so a handler that restarts or stops the mover
    // has the last word. At the end of a path that doesn't loop, handlers already see finished()
    // as true.
    last_reached_ = index;
    int next = index + 1;
    if (next >= n) {
        if (loop) {
            next = 0;
        } else {
            finished_ = true;
            moving_ = false;
        }
    }
    target_ = next;
    // Copies, in list order: a handler may edit the list or remove this object
    std::vector<WaypointCall> due;
    for (const auto& c : calls) {
        // A blank method is a call that failed to load
        if (c.waypoint == index && !c.method.empty()) due.push_back(c);
    }
    // A handler may destroy this component, so the watch is tested before each further call
    // touches a member.
    LifeWatch alive = life_token();
    for (const auto& c : due) {
        if (alive.expired()) return;
        SceneObject* target = &object();
        // Tells a target that was never set from one that was set and has since gone. The first
        // means the moving object; the second skips the call rather than sending it to the wrong
        // object.
        if (c.target.raw_unchecked()) {
            target = c.target.get();
            if (!target) {
                log::debug("path", "object '" + object().path() + "': PathMover waypoint " + std::to_string(index) +
                                       " call '" + c.method + "': its target object is gone");
                continue;
            }
        }
        if (!target->active_in_hierarchy()) {
            log::debug("path", "object '" + object().path() + "': PathMover waypoint " + std::to_string(index) +
                                   " call '" + c.method + "': target '" + target->path() + "' is inactive");
            continue;
        }
        send_message(*target, c.method, c.arg);
    }
}

void PathMover::advance(float dt) {
    if (!moving_ || dt <= 0.0f) return;
    if (paused_) {
        // 0 holds until resume()
        if (pause_left_ <= 0.0f) return;
        // Time left over after the pause is spent on travel: with 0.1 s to hold and a dt of 0.25,
        // pause_left_ becomes -0.15 and the object moves for 0.15 s.
        pause_left_ -= dt;
        if (pause_left_ > 0.0f) return;
        dt = -pause_left_;
        paused_ = false;
        pause_left_ = 0.0f;
    }
    int n = waypoint_count();
    if (n == 0) {
        log::debug("path", "object '" + object().path() + "': PathMover lost its waypoints; stopping");
        moving_ = false;
        return;
    }
    // Distance that may be covered in this step; a negative speed counts as 0. At speed 2 and dt
    // 0.5 it is 1 unit, so a waypoint 0.4 away is reached and 0.6 goes into the next leg.
    float budget = std::max(0.0f, speed) * dt;
    uint64_t serial = serial_;
    LifeWatch alive = life_token();
    // Legs of zero length would otherwise spin here for ever on a looping path
    int arrivals_left = 2 * n + 2;
    while (moving_ && !paused_ && serial_ == serial && arrivals_left-- > 0) {
        Vec3 goal;
        if (!waypoint_position(target_, goal)) {
            log::debug("path", "object '" + object().path() + "': PathMover waypoint " + std::to_string(target_) +
                                   " is gone; skipping it");
            if (target_ + 1 < n) {
                ++target_;
            } else if (loop) {
                target_ = 0;
            } else {
                moving_ = false;
                finished_ = true;
            }
            continue;
        }
        Vec3 pos = transform().position();
        Vec3 to = goal - pos;
        float dist = glm::length(to);
        // Too short a leg gives no dependable direction, so the object keeps its facing.
        if (face_direction && dist > 1e-5f) transform().set_forward(to);
        if (dist > budget) {
            // Here dist is greater than a budget of at least 0, so the division can't be by zero.
            if (budget > 0.0f) transform().set_position(pos + to * (budget / dist));
            return;
        }
        // Landing exactly on the waypoint keeps rounding errors from building up from leg to leg.
        transform().set_position(goal);
        budget -= dist;
        arrive(target_);
        // Must come before the loop condition, which reads members that are gone if a handler
        // destroyed the mover.
        if (alive.expired()) return;
    }
}

void PathMover::describe(TypeInfo<PathMover>& t) {
    t.field("waypoints", &PathMover::waypoints);
    t.field("path", &PathMover::path);
    t.field("points", &PathMover::points);
    t.field("speed", &PathMover::speed);
    t.field("start_index", &PathMover::start_index);
    t.field("start_on_enable", &PathMover::start_on_enable);
    t.field("loop", &PathMover::loop);
    t.field("face_direction", &PathMover::face_direction);
    t.field("calls", &PathMover::calls);
    // start_moving is overloaded, so the name is bound to a wrapper without arguments; a call by
    // name heads for start_index.
    t.method("start_moving", &PathMover::start_default_method);
    t.method("stop", &PathMover::stop);
    t.method("pause", &PathMover::pause);
    t.method("resume", &PathMover::resume);
}

// -- ButtonPulse -------------------------------------------------------------------------------------------

void ButtonPulse::on_enable() {
    // Taken before the pulse changes the scale, since both the peak and the restore on disable are
    // computed from it.
    rest_ = transform().local_scale();
    phase_ = 0.0f;
    tweened_ = false;
    TweenService* service = tweens_if_any();
    // Writing the test as !(period > 0) also catches NaN. In these cases tweened_ stays false and
    // update() is left in charge.
    if (!service || unscaled_time || !(period > 0.0f) || !std::isfinite(period)) return;
    TweenRequest beat;
    beat.to(rest_ * (1.0f + amount));
    // One tween covers rest to peak and the ping-pong brings it back, so a period of 1 s needs a
    // 0.5 s tween.
    beat.duration = 0.5f * period;
    // The same curve as the sine of the fallback
    beat.ease = Ease::InOutSine;
    beat.loop = Loop::PingPong;
    beat.local = true;
    tweened_ = service->scale(object(), beat);
}

void ButtonPulse::on_disable() {
    if (tweened_) {
        // The tween has to stop before the resting scale is put back, or it would go on changing
        // the scale.
        if (TweenService* service = tweens_if_any()) service->stop(object(), TweenKind::Scale);
        tweened_ = false;
    }
    transform().set_local_scale(rest_);
}

void ButtonPulse::update() {
    if (!tweened_) advance(unscaled_time ? clock().unscaled_delta_time() : clock().delta_time());
}

void ButtonPulse::advance(float dt) {
    if (tweened_ || period <= 0.0f || !std::isfinite(period)) return;
    phase_ = std::fmod(phase_ + std::max(0.0f, dt), period);
    // Runs from 0 at rest to 1 at mid-period and back. With period 1, amount 0.1 and phase 0.25, f
    // is 0.5 and the scale is 1.05 times the resting one.
    float f = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * phase_ / period);
    transform().set_local_scale(rest_ * (1.0f + amount * f));
}

void ButtonPulse::describe(TypeInfo<ButtonPulse>& t) {
    t.field("amount", &ButtonPulse::amount);
    t.field("period", &ButtonPulse::period);
    t.field("unscaled_time", &ButtonPulse::unscaled_time);
}

} // namespace th
