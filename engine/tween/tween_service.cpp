/*
 * Runs timed changes of position, rotation, scale and colour on scene objects. A request is
 * checked, the tween of the same kind is retired and a new one is appended to a flat vector, while
 * a map from object id holds one vector index per kind. Each advance steps the entries, queues
 * completions as tweens end, sends them after the loop and then compacts. Killing a tween only
 * marks its entry dead, so indices hold until compaction moves entries and rewrites the map.
 * Pointers into the vector last only until the next append or compaction.
 */
#include "engine/tween/tween_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/log/service.h"

namespace th {
namespace {

// Nothing advances the idle one, so its tweens stand still
ServiceSlot<TweenService> g_tweens("tween", "no tween service installed; using an idle one whose tweens never advance");

// Six significant digits without trailing zeros: 0.5 prints as 0.5 and 1000000 as 1e+06.
std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

bool finite(float v) {
    return std::isfinite(v);
}

// Angle in (-180, 180]
float signed_degrees(float degrees) {
    float d = wrap_degrees_360(degrees);
    // 270 becomes -90, while 180 itself stays positive.
    return d > 180.0f ? d - 360.0f : d;
}

Vec3 signed_degrees(const Vec3& e) {
    return {signed_degrees(e.x), signed_degrees(e.y), signed_degrees(e.z)};
}

// The Euler reading to start a rotation from. (x, y, z) and (180 - x, y + 180, z + 180) describe the same
// orientation; the reading always gives x in [-90, 90], which breaks a turn about x alone once it passes
// 90 degrees. Taking the triple whose untouched axes are nearest zero keeps such a turn readable.
Vec3 rotation_start(const Vec3& reading, uint8_t mask) {
    // With only x tweened, a reading of (80, 180, 180) costs 360 on y and z. The other triple is
    // (100, 0, 0) and costs nothing, so the turn starts from x = 100.
    Vec3 a = signed_degrees(reading);
    Vec3 b = signed_degrees(Vec3(180.0f - reading.x, reading.y + 180.0f, reading.z + 180.0f));
    float cost_a = 0.0f;
    float cost_b = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if ((mask & (1u << i)) == 0) {
            cost_a += std::fabs(a[i]);
            cost_b += std::fabs(b[i]);
        }
    }
    // A tie keeps the reading as it came. That includes a request for all three axes, where both
    // costs stay zero.
    return cost_b < cost_a ? b : a;
}

ColourTarget* colour_target_of(const SceneObject& object) {
    return object.get_component<ColourTarget>();
}

// Endless tweens never complete, so they send no completion method
bool endless(TweenKind kind, Loop loop, int plays_left) {
    // A punch goes by its remaining plays because it ignores loop: -1 is never counted down, while
    // a finite punch has reached 0 by the time it ends.
    return kind == TweenKind::Punch ? plays_left < 0 : loop != Loop::None;
}

} // namespace

const char* tween_kind_name(TweenKind kind) {
    switch (kind) {
    case TweenKind::Move: return "move";
    case TweenKind::Rotate: return "rotate";
    case TweenKind::Scale: return "scale";
    case TweenKind::Colour: return "colour";
    case TweenKind::Punch: return "punch";
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new kind is not handled.
    return "tween";
}

TweenService& tweens() {
    return g_tweens.get();
}
TweenService* tweens_if_any() {
    return g_tweens.installed();
}
void set_tweens(TweenService* service) {
    g_tweens.install(service);
}

TweenService::TweenService() = default;

TweenService::~TweenService() {
    g_tweens.release(this);
}

// -- Requests ----------------------------------------------------------------------------------------------

// Checks run on every request (movers re-issue theirs each frame), so messages are only built on failure
bool TweenService::validate(const SceneObject& object, TweenKind kind, const TweenRequest& r) const {
    // Logs the fault and returns false, so each check below can report and leave in one statement;
    // only the first fault of a request is logged.
    auto reject = [&](const std::string& fault) {
        log::error("tween", "'" + object.path() + "' (" + tween_kind_name(kind) + "): " + fault + "; request ignored");
        return false;
    };
    auto got = [](float v) { return ", got " + number_text(v); };
    // NaN compares false with everything, so a range test alone would let it through; hence the
    // finite test beside each one.
    if (!finite(r.duration) || r.duration < 0.0f) {
        return reject("duration must be zero or more seconds" + got(r.duration));
    }
    if (!finite(r.delay) || r.delay < 0.0f) {
        return reject("delay must be zero or more seconds" + got(r.delay));
    }
    if (r.speed && (!finite(*r.speed) || *r.speed <= 0.0f)) {
        return reject("speed must be more than zero" + got(*r.speed));
    }
    const std::optional<float>* axes[] = {&r.x, &r.y, &r.z};
    for (int i = 0; i < 3; ++i) {
        // Empty axes are skipped. The index also names the axis in the message: 'x' + 1 is 'y'.
        if (*axes[i] && !finite(**axes[i])) {
            return reject(std::string(1, static_cast<char>('x' + i)) + " must be a number" + got(**axes[i]));
        }
    }
    // The curve may come from a cast integer, so its range is checked before anything evaluates
    // it.
    if (static_cast<int>(r.ease) < 0 || static_cast<int>(r.ease) >= kEaseCount) {
        return reject("ease is not a known curve (" + std::to_string(static_cast<int>(r.ease)) + ")");
    }
    if (r.loop != Loop::None && r.loop != Loop::Loop && r.loop != Loop::PingPong) {
        return reject("loop is not a known mode (" + std::to_string(static_cast<int>(r.loop)) + ")");
    }
    if (kind == TweenKind::Colour) {
        if (r.x || r.y || r.z) {
            return reject("x/y/z are not used by colour tweens; set colour");
        }
        if (r.colour) {
            // Channels only have to be finite; values outside 0..1 are accepted.
            const Color& c = *r.colour;
            if (!finite(c.r) || !finite(c.g) || !finite(c.b) || !finite(c.a)) {
                return reject("colour channels must be numbers");
            }
        }
    } else if (r.colour) {
        return reject("colour is used by colour tweens only");
    }
    if (kind == TweenKind::Punch) {
        if (r.speed) {
            return reject("speed is not used by punch tweens; give a duration");
        }
        if (!finite(r.punch.x) || !finite(r.punch.y) || !finite(r.punch.z)) {
            return reject("punch must be numbers");
        }
        if (r.vibrato < 1) {
            return reject("vibrato must be 1 or more, got " + std::to_string(r.vibrato));
        }
        if (!finite(r.elasticity) || r.elasticity < 0.0f || r.elasticity > 1.0f) {
            return reject("elasticity must be in 0..1" + got(r.elasticity));
        }
        if (r.repeats < -1) {
            return reject("repeats must be -1 (for ever) or more, got " + std::to_string(r.repeats));
        }
    }
    return true;
}

bool TweenService::start(SceneObject& object, TweenKind kind, const TweenRequest& request) {
    if (!validate(object, kind, request)) {
        return false;
    }
    // Compares with the request as it was made, not with the tween's present state, so a tween
    // altered by set_duration or paused still counts as identical and is left alone. NaN, which
    // never equals itself, has already been rejected.
    if (const Tween* existing = find(object, kind); existing && existing->request == request) {
        return false;
    }
    ColourTarget* colour = nullptr;
    LifeWatch colour_watch;
    if (kind == TweenKind::Colour) {
        colour = colour_target_of(object);
        // The life token belongs to Component, not to the colour interface. Casting a null pointer
        // gives null, so the one test below covers both a missing colour and one that is not a
        // component.
        auto* owner = dynamic_cast<Component*>(colour);
        if (!owner) {
            log::error("tween", "'" + object.path() +
                                    "' (colour): the object has no component with a colour (UI "
                                    "image, text); request ignored");
            return false;
        }
        colour_watch = owner->life_token();
    }

    // The old tween is removed only after the last rejection, so a refused request leaves it
    // running. Pointer difference gives its index in the vector.
    if (Tween* existing = find(object, kind)) {
        kill(static_cast<uint32_t>(existing - tweens_.data()));
    }
    // advance compacts as well; this bounds the vector when many replacements arrive between two
    // advances. With 1025 dead and 1024 live entries it runs, with 1025 of each it does not. No
    // index or pointer into the vector is held at this point.
    if (dead_ > 1024 && dead_ > live_) {
        compact();
    }

    Tween t;
    t.object = &object;
    t.object_watch = object.life_token();
    t.colour = colour;
    t.colour_watch = std::move(colour_watch);
    t.object_id = object.id();
    t.seq = ++seq_;
    t.kind = kind;
    t.ease = request.ease;
    t.loop = request.loop;
    t.local = request.local;
    if (kind == TweenKind::Colour) {
        // Without a target colour the mask is 0 and write leaves the colour untouched, so the
        // tween only takes up time.
        t.mask = request.colour ? 0xf : 0;
    } else if (kind != TweenKind::Punch) {
        // Bit 0 is x, bit 1 is y and bit 2 is z: a request for x and z gives 1 | 4 = 5.
        t.mask = static_cast<uint8_t>((request.x ? 1 : 0) | (request.y ? 2 : 0) | (request.z ? 4 : 0));
    }
    t.delay_left = request.delay;
    t.duration = request.duration;
    t.plays_left = request.repeats;
    t.request = request;

    auto index = static_cast<uint32_t>(tweens_.size());
    tweens_.push_back(std::move(t));
    slots_of(object.id())[static_cast<size_t>(kind)] = index;
    ++live_;

    // Taken after the append, which may have moved the whole vector.
    Tween& added = tweens_[index];
    // Without a delay the start value is read now rather than at the next advance. begin may also
    // work out the duration from a speed, and a target already reached then gives zero and ends
    // here too.
    if (added.delay_left <= 0.0f) {
        begin(added);
        // A zero duration applies at once; its completion goes out with the next batch of messages
        if (added.duration <= 0.0f && step(added, 0.0f)) {
            finish(index);
        }
    }
    return true;
}

TweenService::Tween* TweenService::find(const SceneObject& object, TweenKind kind) {
    auto it = by_object_.find(object.id());
    if (it == by_object_.end()) {
        return nullptr;
    }
    // An object can have an entry for another kind only, so the slot itself may still be empty.
    uint32_t i = it->second[static_cast<size_t>(kind)];
    return i == kNone ? nullptr : &tweens_[i];
}

const TweenService::Tween* TweenService::find(const SceneObject& object, TweenKind kind) const {
    // The lookup changes nothing, so dropping const here only shares the code.
    return const_cast<TweenService*>(this)->find(object, kind);
}

TweenService::Slots& TweenService::slots_of(uint64_t object_id) {
    // The list must name every kind: a missing initialiser would become 0, which is a valid index,
    // not kNone. Callers fill a slot at once, because has_tween takes the mere presence of an
    // entry as proof of a tween.
    return by_object_.try_emplace(object_id, Slots{kNone, kNone, kNone, kNone, kNone}).first->second;
}

void TweenService::finish(uint32_t index) {
    Tween& t = tweens_[index];
    if (!endless(t.kind, t.loop, t.plays_left) && !t.request.on_complete.empty()) {
        // An empty target means the tweened object; a target that was given and is gone gets nothing
        ObjectRef target = t.request.complete_target.raw_unchecked() ? t.request.complete_target : ObjectRef(t.object);
        // Target and method are copied because the tween's entry is gone or reused by the time a
        // handler runs.
        completions_.push_back({t.seq, std::move(target), t.request.on_complete});
    }
    kill(index);
}

void TweenService::kill(uint32_t index) {
    Tween& t = tweens_[index];
    // Killing an entry twice must not count it twice, or live_ and dead_ would drift from the
    // vector.
    if (t.dead) {
        return;
    }
    t.dead = true;
    --live_;
    ++dead_;
    // Uses the stored id, since the object itself may already be destroyed when advance calls
    // this.
    auto it = by_object_.find(t.object_id);
    if (it == by_object_.end()) {
        return;
    }
    uint32_t& slot = it->second[static_cast<size_t>(t.kind)];
    if (slot == index) {
        slot = kNone;
    }
    // Drops the entry with its last tween, which keeps the rule that every entry in the map has at
    // least one filled slot.
    if (std::all_of(it->second.begin(), it->second.end(), [](uint32_t s) { return s == kNone; })) {
        by_object_.erase(it);
    }
}

// -- Control -----------------------------------------------------------------------------------------------

void TweenService::pause(const SceneObject& object) {
    // The flag sits on each tween, not on the object: a remaining delay is held too, but a tween
    // started afterwards runs.
    auto it = by_object_.find(object.id());
    if (it == by_object_.end()) {
        return;
    }
    for (uint32_t i : it->second) {
        if (i != kNone) {
            tweens_[i].paused = true;
        }
    }
}

void TweenService::resume(const SceneObject& object) {
    auto it = by_object_.find(object.id());
    if (it == by_object_.end()) {
        return;
    }
    // Elapsed time and delay were not touched while paused, so each tween goes on from where it
    // stood.
    for (uint32_t i : it->second) {
        if (i != kNone) {
            tweens_[i].paused = false;
        }
    }
}

// Completions already queued by tweens that ended earlier are not withdrawn and still go out.
void TweenService::stop(const SceneObject& object, std::optional<TweenKind> kind) {
    auto it = by_object_.find(object.id());
    if (it == by_object_.end()) {
        return;
    }
    // Copy: killing the last slot erases the map entry
    Slots slots = it->second;
    for (size_t k = 0; k < slots.size(); ++k) {
        if (slots[k] != kNone && (!kind || static_cast<size_t>(*kind) == k)) {
            kill(slots[k]);
        }
    }
}

bool TweenService::has_tween(const SceneObject& object, std::optional<TweenKind> kind) const {
    auto it = by_object_.find(object.id());
    if (it == by_object_.end()) {
        return false;
    }
    if (kind) {
        return it->second[static_cast<size_t>(*kind)] != kNone;
    }
    // An entry exists only while at least one slot is filled, so finding it is enough.
    return true;
}

bool TweenService::is_running(const SceneObject& object, TweenKind kind) const {
    const Tween* t = find(object, kind);
    return t && !t->paused;
}

bool TweenService::is_paused(const SceneObject& object, TweenKind kind) const {
    const Tween* t = find(object, kind);
    return t && t->paused;
}

bool TweenService::set_duration(const SceneObject& object, TweenKind kind, float seconds) {
    Tween* t = find(object, kind);
    if (!t) {
        log::debug("tween",
                   "'" + object.path() + "': no " + tween_kind_name(kind) + " tween to change the duration of");
        return false;
    }
    if (!finite(seconds) || seconds <= 0.0f) {
        log::error("tween", "'" + object.path() + "' (" + tween_kind_name(kind) +
                                "): duration must be more than zero seconds, got " + number_text(seconds) + "; kept " +
                                number_text(t->duration));
        return false;
    }
    // Before the start there is no progress to rescale; the flag stops begin from replacing this
    // duration with one worked out from the speed.
    if (!t->started) {
        t->duration_given = true;
    } else if (t->duration > 0.0f) {
        // Keeps the fraction: 0.5 s into 2 s, changed to 4 s, becomes 1 s, a quarter of the way in
        // both cases.
        t->elapsed = t->elapsed / t->duration * seconds;
    }
    t->duration = seconds;
    return true;
}

// Drops queued completions without sending them. seq_ keeps counting, so later requests still sort
// after earlier ones.
void TweenService::clear() {
    tweens_.clear();
    by_object_.clear();
    completions_.clear();
    live_ = 0;
    dead_ = 0;
}

void TweenService::on_object_destroyed(SceneObject& object) {
    stop(object);
}

void TweenService::on_component_destroyed(Component& component) {
    auto* colour = dynamic_cast<ColourTarget*>(&component);
    if (!colour) {
        return;
    }
    Tween* t = find(component.object(), TweenKind::Colour);
    // An object may carry several colour components; only the loss of the one being driven ends
    // the tween.
    if (t && t->colour == colour) {
        stop(component.object(), TweenKind::Colour);
    }
}

// -- Stepping ----------------------------------------------------------------------------------------------

void TweenService::begin(Tween& t) {
    // Reads the start value at the moment of moving, after any delay, so changes made during the
    // delay are respected. Both object and colour must be alive here.
    Transform& tr = t.object->transform();
    const TweenRequest& r = t.request;
    switch (t.kind) {
    case TweenKind::Move: t.from = Vec4(t.local ? tr.local_position() : tr.position(), 0.0f); break;
    case TweenKind::Rotate:
        t.from = Vec4(rotation_start(t.local ? tr.local_euler_angles() : tr.euler_angles(), t.mask), 0.0f);
        break;
    case TweenKind::Scale:
    case TweenKind::Punch: t.from = Vec4(tr.local_scale(), 0.0f); break;
    case TweenKind::Colour: {
        Color c = t.colour->tween_colour();
        t.from = Vec4(c.r, c.g, c.b, c.a);
        break;
    }
    }
    // Axes without a target get equal ends, so they add nothing to the distance measured for a
    // speed.
    t.to = t.from;
    if (t.kind == TweenKind::Colour) {
        if (r.colour) {
            t.to = Vec4(r.colour->r, r.colour->g, r.colour->b, r.colour->a);
        }
    } else if (t.kind != TweenKind::Punch) {
        if (r.x) {
            t.to.x = *r.x;
        }
        if (r.y) {
            t.to.y = *r.y;
        }
        if (r.z) {
            t.to.z = *r.z;
        }
    }
    // A move by (3, 4, 0) at speed 2 covers 5 units and takes 2.5 seconds. validate has ruled out
    // a speed of zero.
    if (r.speed && !t.duration_given) {
        t.duration = glm::length(t.to - t.from) / *r.speed;
    }
    t.started = true;
}

bool TweenService::step(Tween& t, float dt) {
    // Handled first because the fractions below divide by the duration. Even a looping tween ends
    // here, though finish sends no completion for it.
    if (t.duration <= 0.0f) {
        apply_end(t, true);
        return true;
    }
    if (t.at_cycle_end) {
        // The previous frame showed the end of a cycle; carry the overshoot into the next one
        t.at_cycle_end = false;
        // With a duration of 1, a frame that reached 1.2 showed the end value; the next frame of
        // 0.1 continues at 0.3 of the new pass.
        t.elapsed -= t.duration;
        if (t.kind == TweenKind::Punch) {
            // Repeats of 2 give three plays in all; -1 is skipped here and so never runs out.
            if (t.plays_left > 0) {
                --t.plays_left;
            }
        } else if (t.loop == Loop::PingPong) {
            t.backwards = !t.backwards;
        }
    }
    t.elapsed += dt;
    if (t.elapsed < t.duration) {
        apply(t, t.elapsed / t.duration);
        return false;
    }
    bool last = t.kind == TweenKind::Punch ? t.plays_left == 0 : t.loop == Loop::None;
    // A backward leg ends on the start value, a forward one on the target.
    apply_end(t, !t.backwards);
    if (last) {
        return true;
    }
    t.at_cycle_end = true;
    return false;
}

void TweenService::apply(Tween& t, float u) {
    if (t.kind == TweenKind::Punch) {
        // Swings of shrinking size around the rest scale; the backward half of each swing is scaled
        float wave = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(t.request.vibrato) * u);
        if (wave < 0.0f) {
            wave *= t.request.elasticity;
        }
        // With vibrato 1 and punch 0.2, u = 0.25 adds 0.2 * 1 * 0.75 = 0.15. At u = 0.75 and
        // elasticity 0.5 it adds 0.2 * -0.5 * 0.25 = -0.025.
        write(t, t.from + Vec4(t.request.punch * (wave * (1.0f - u)), 0.0f));
        return;
    }
    // A ping-pong leg back to the start plays the forward leg backwards in time
    float f = ease(t.ease, t.backwards ? 1.0f - u : u);
    write(t, t.from + (t.to - t.from) * f);
}

void TweenService::apply_end(Tween& t, bool at_target) {
    // Exact end values, not from + (to - from) * 1: the game compares positions with ==
    write(t, t.kind == TweenKind::Punch || !at_target ? t.from : t.to);
}

void TweenService::write(Tween& t, const Vec4& v) {
    Transform& tr = t.object->transform();
    switch (t.kind) {
    case TweenKind::Move: {
        // Reads the current position again and replaces only the tweened axes, so other code can
        // move the remaining ones meanwhile.
        Vec3 p = t.local ? tr.local_position() : tr.position();
        for (int i = 0; i < 3; ++i) {
            if (t.mask & (1u << i)) {
                p[i] = v[i];
            }
        }
        if (t.local) {
            tr.set_local_position(p);
        } else {
            tr.set_position(p);
        }
        break;
    }
    // All three angles are written, unlike in a move: Euler angles read back may come as the other
    // triple, and mixing the two would give a different orientation.
    case TweenKind::Rotate:
        if (t.local) {
            tr.set_local_euler_angles(Vec3(v));
        } else {
            tr.set_euler_angles(Vec3(v));
        }
        break;
    case TweenKind::Scale: {
        Vec3 s = tr.local_scale();
        for (int i = 0; i < 3; ++i) {
            if (t.mask & (1u << i)) {
                s[i] = v[i];
            }
        }
        tr.set_local_scale(s);
        break;
    }
    case TweenKind::Punch: tr.set_local_scale(Vec3(v)); break;
    case TweenKind::Colour:
        if (t.mask) {
            t.colour->set_tween_colour(Color{v.x, v.y, v.z, v.w});
        }
        break;
    }
}

void TweenService::advance(float scaled_dt) {
    // NaN, infinite and negative times count as zero. Such a frame moves nothing, but still drops
    // tweens of vanished objects and sends queued completions.
    float dt = finite(scaled_dt) && scaled_dt > 0.0f ? scaled_dt : 0.0f;
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.dead) {
            continue;
        }
        auto index = static_cast<uint32_t>(i);
        // Must come before anything touches the object or colour pointer, as begin and write use
        // both unchecked.
        if (t.object_watch.expired() || (t.kind == TweenKind::Colour && t.colour_watch.expired())) {
            kill(index);
            continue;
        }
        // Paused, or frozen time: nothing moves, not even a cycle about to wrap
        if (t.paused || dt == 0.0f) {
            continue;
        }
        float d = dt;
        if (!t.started) {
            t.delay_left -= d;
            if (t.delay_left > 0.0f) {
                continue;
            }
            // The part of the frame left after the delay goes into the movement: 0.05 s of delay
            // in a frame of 0.08 s leaves 0.03 s.
            d = -t.delay_left;
            t.delay_left = 0.0f;
            begin(t);
        }
        if (step(t, d)) {
            finish(index);
        }
    }

    if (!completions_.empty()) {
        // Handlers may start or stop tweens, so the queue is emptied first; a completion queued by
        // a handler waits for the next advance.
        std::vector<Completion> due = std::move(completions_);
        completions_.clear();
        // Compaction shuffles the vector, so request order has to be restored from the sequence
        // numbers.
        std::sort(due.begin(), due.end(), [](const Completion& a, const Completion& b) { return a.seq < b.seq; });
        for (Completion& c : due) {
            if (c.target) {
                send_message(*c.target, c.method);
            } else {
                log::debug("tween", "completion '" + c.method + "': its target object is gone");
            }
        }
    }
    // Runs after the handlers, so tweens they removed are cleared out in the same frame.
    compact();
}

void TweenService::compact() {
    if (dead_ == 0) {
        return;
    }
    size_t i = 0;
    while (i < tweens_.size()) {
        if (!tweens_[i].dead) {
            ++i;
            continue;
        }
        size_t last = tweens_.size() - 1;
        if (i != last) {
            // The last entry fills the gap: in [A, dead, C], C moves to index 1 and its slot is
            // rewritten to 1. The index does not advance here, since the moved entry may be dead
            // itself.
            tweens_[i] = std::move(tweens_[last]);
            if (!tweens_[i].dead) {
                slots_of(tweens_[i].object_id)[static_cast<size_t>(tweens_[i].kind)] = static_cast<uint32_t>(i);
            }
        }
        tweens_.pop_back();
    }
    dead_ = 0;
}

} // namespace th
