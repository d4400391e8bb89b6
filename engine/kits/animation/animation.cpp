/*
 * Plays keyframed clips on an object and its children, converts clips to and from JSON, and keeps
 * typed, named parameters for game code. play() selects a clip, resolves its track targets and
 * poses them at time 0; update() then moves the time on, applies the pose and fires the events
 * passed. Posing and events can both run code that stops, restarts or destroys the animation, so
 * play() and stop() bump serial_, and the loops check it and a life token before they go on.
 */
#include "engine/kits/animation/animation.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace th {

// These names are part of the clip format: reading matches against them, so changing one makes
// existing clips with that mode fail to load.
const char* wrap_mode_name(WrapMode mode) {
    switch (mode) {
    case WrapMode::Once: return "once";
    case WrapMode::Loop: return "loop";
    case WrapMode::PingPong: return "ping_pong";
    case WrapMode::ClampForever: return "clamp_forever";
    }
    return "once";
}

// Goes through wrap_mode_name(), so both directions share one set of names; a new mode must also
// join this list. On failure out is left untouched.
bool wrap_mode_from_name(const std::string& name, WrapMode& out) {
    for (WrapMode m : {WrapMode::Once, WrapMode::Loop, WrapMode::PingPong, WrapMode::ClampForever}) {
        if (name == wrap_mode_name(m)) {
            out = m;
            return true;
        }
    }
    return false;
}

// -- Keys -----------------------------------------------------------------------------------------------

namespace {

template <class V> float last_time(const std::vector<Keyframe<V>>& keys) {
    return keys.empty() ? 0.0f : keys.back().time;
}

// Index of the last key at or before t (keys sorted, not empty)
template <class V> size_t key_before(const std::vector<Keyframe<V>>& keys, float t) {
    // Finds the first key later than t and steps back one. With keys at 0, 1 and 2, t = 1.5 gives
    // index 1. Of several keys at the same time the last one is chosen.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Keyframe<V>& k) { return time < k.time; });
    if (it == keys.begin()) return 0;
    return static_cast<size_t>(it - keys.begin()) - 1;
}

} // namespace

float AnimationTrack::last_key_time() const {
    return std::max({last_time(position), last_time(rotation), last_time(scale), last_time(active)});
}

// An explicit length wins even over keys and events that lie beyond it. Otherwise the latest of
// them sets the end: keys up to 1.5 and an event at 2 give 2. A clip with nothing in it lasts 0.
float AnimationClip::duration() const {
    if (length > 0.0f) return length;
    float d = 0.0f;
    for (const auto& t : tracks)
        d = std::max(d, t.last_key_time());
    for (const auto& e : events)
        d = std::max(d, e.time);
    return d;
}

// Blends linearly between neighbouring keys and holds the end values outside them: 10 at time 1
// and 20 at time 3 give 12.5 at 1.5. Without keys it returns false and leaves out alone, which is
// how a track skips a property.
bool sample_keys(const std::vector<Keyframe<Vec3>>& keys, float t, Vec3& out) {
    if (keys.empty()) return false;
    if (t <= keys.front().time) {
        out = keys.front().value;
        return true;
    }
    if (t >= keys.back().time) {
        out = keys.back().value;
        return true;
    }
    // The returns above leave t strictly between the first and last key, so key i + 1 exists.
    size_t i = key_before(keys, t);
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    float span = b.time - a.time;
    float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    out = a.value + (b.value - a.value) * f;
    return true;
}

// Flags step instead of blending: true at 0 and false at 2 read true at 1.9 and false from 2 on.
bool sample_keys(const std::vector<Keyframe<bool>>& keys, float t, bool& out) {
    if (keys.empty()) return false;
    out = keys[key_before(keys, t)].value;
    if (t < keys.front().time) out = keys.front().value;
    return true;
}

// -- Reading clips --------------------------------------------------------------------------------------

namespace {

bool read_value(const Json& j, Vec3& out, std::string& why) {
    return read_floats(j, &out.x, 3, why);
}

bool read_value(const Json& j, bool& out, std::string& why) {
    LoadContext none;
    return FieldCodec<bool>::read(j, out, none, why);
}

Json write_value(const Vec3& v) {
    return FieldCodec<Vec3>::write(v);
}
Json write_value(bool v) {
    return v;
}

template <class V>
bool read_keys(const Json& j, std::vector<Keyframe<V>>& out, const LoadContext& ctx, const std::string& where,
               std::string& why) {
    if (!j.is_array()) {
        why = where + ": expected a list of keys, got " + json_kind(j);
        return false;
    }
    out.clear();
    out.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        const Json* t = nullptr;
        const Json* v = nullptr;
        if (k.is_array() && k.size() == 2) {
            t = &k[0];
            v = &k[1];
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            t = &k["time"];
            v = &k["value"];
        } else {
            why = where + " key " + std::to_string(i) + ": expected [time, value] or {\"time\", \"value\"}, got " +
                  json_kind(k);
            return false;
        }
        Keyframe<V> key;
        if (!t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0.0) {
            why = where + " key " + std::to_string(i) + ": time must be a number >= 0, got " + json_kind(*t);
            return false;
        }
        key.time = t->get<float>();
        if (!read_value(*v, key.value, why)) {
            why = where + " key " + std::to_string(i) + ": " + why;
            return false;
        }
        out.push_back(key);
    }
    auto by_time = [](const Keyframe<V>& a, const Keyframe<V>& b) { return a.time < b.time; };
    // Sampling searches by halves and takes the back key as the latest, so the order must hold
    // from here on. The stable sort keeps keys of equal time in file order, where the last one
    // wins.
    if (!std::is_sorted(out.begin(), out.end(), by_time)) {
        ctx.report(where + ": keys are not in time order; sorted them");
        std::stable_sort(out.begin(), out.end(), by_time);
    }
    return true;
}

template <class V> Json write_keys(const std::vector<Keyframe<V>>& keys) {
    Json a = Json::array();
    for (const auto& k : keys)
        a.push_back(Json::array({k.time, write_value(k.value)}));
    return a;
}

// An unknown key is reported but does not fail the load, so the rest of the clip stays usable
// despite a misspelt name.
void report_unknown(const Json& j, const std::unordered_set<std::string>& known, const std::string& where,
                    const LoadContext& ctx) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!known.count(it.key())) ctx.report(where + ": unknown key '" + it.key() + "'");
    }
}

bool read_track(const Json& j, AnimationTrack& out, const LoadContext& ctx, const std::string& clip_where, size_t index,
                std::string& why) {
    std::string where = clip_where + " track " + std::to_string(index);
    if (!j.is_object()) {
        why = where + ": expected an object, got " + json_kind(j);
        return false;
    }
    if (j.contains("path")) {
        if (!j["path"].is_string()) {
            why = where + ": 'path': expected string, got " + json_kind(j["path"]);
            return false;
        }
        out.path = j["path"].get<std::string>();
        if (!out.path.empty()) where = clip_where + " track '" + out.path + "'";
    }
    report_unknown(j, {"path", "position", "rotation", "scale", "active"}, where, ctx);
    if (j.contains("position") && !read_keys(j["position"], out.position, ctx, where + " position", why)) return false;
    if (j.contains("rotation") && !read_keys(j["rotation"], out.rotation, ctx, where + " rotation", why)) return false;
    if (j.contains("scale") && !read_keys(j["scale"], out.scale, ctx, where + " scale", why)) return false;
    if (j.contains("active") && !read_keys(j["active"], out.active, ctx, where + " active", why)) return false;
    return true;
}

bool read_event(const Json& j, AnimationEvent& out, const LoadContext& ctx, const std::string& clip_where, size_t index,
                std::string& why) {
    std::string where = clip_where + " event " + std::to_string(index);
    if (!j.is_object()) {
        why = where + ": expected an object, got " + json_kind(j);
        return false;
    }
    report_unknown(j, {"time", "method", "target", "arg"}, where, ctx);
    if (!j.contains("time") || !j["time"].is_number() || !std::isfinite(j["time"].get<double>()) ||
        j["time"].get<double>() < 0.0) {
        why = where + ": 'time' must be a number >= 0";
        return false;
    }
    out.time = j["time"].get<float>();
    if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty()) {
        why = where + ": 'method' must be a method name";
        return false;
    }
    out.method = j["method"].get<std::string>();
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        if (!a.is_null() && !a.is_boolean() && !a.is_number() && !a.is_string()) {
            why = where + ": 'arg' must be a number, bool or string, got " + json_kind(a);
            return false;
        }
        out.arg = parse_method_arg(a);
    }
    if (j.contains("target") && !j["target"].is_null()) {
        if (!j["target"].is_string()) {
            why = where + ": 'target' must be a scene reference (path or #id), got " + json_kind(j["target"]);
            return false;
        }
        if (!ctx.defer_ref) {
            why = where + ": 'target' needs a scene to resolve in";
            return false;
        }
        // The lambda outlives this call, so it captures the address of the target itself. Neither
        // the event list nor the clip that owns it may move until the reference has been resolved.
        ObjectRef* slot = &out.target;
        ctx.defer_ref(j["target"].get<std::string>(), [slot](SceneObject* o, std::string&) {
            *slot = ObjectRef(o);
            return true;
        });
    }
    return true;
}

Json write_arg(const MethodArg& a) {
    if (auto* v = std::get_if<int>(&a)) return *v;
    if (auto* v = std::get_if<float>(&a)) return *v;
    if (auto* v = std::get_if<bool>(&a)) return *v;
    if (auto* v = std::get_if<std::string>(&a)) return *v;
    return nullptr;
}

} // namespace

// Resets out once the name is known to be valid, so nothing of an earlier clip remains. A later
// failure leaves out partly filled; events not reached keep an empty method, which fire_events()
// skips.
bool FieldCodec<AnimationClip>::read(const Json& j, AnimationClip& out, const LoadContext& ctx, std::string& why) {
    if (!j.is_object()) {
        why = "expected a clip object, got " + json_kind(j);
        return false;
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        why = "a clip needs a 'name'";
        return false;
    }
    out = AnimationClip{};
    out.name = j["name"].get<std::string>();
    std::string where = "clip '" + out.name + "'";
    report_unknown(j, {"name", "length", "wrap", "tracks", "events"}, where, ctx);
    if (j.contains("length")) {
        const Json& l = j["length"];
        if (!l.is_number() || !std::isfinite(l.get<double>()) || l.get<double>() < 0.0) {
            why = where + ": 'length' must be a number >= 0, got " + json_kind(l);
            return false;
        }
        out.length = l.get<float>();
    }
    if (j.contains("wrap")) {
        const Json& w = j["wrap"];
        if (!w.is_string() || !wrap_mode_from_name(w.get<std::string>(), out.wrap)) {
            why =
                where + ": 'wrap' must be \"once\", \"loop\", \"ping_pong\" or \"clamp_forever\", got " + json_kind(w);
            return false;
        }
    }
    if (j.contains("tracks")) {
        const Json& tr = j["tracks"];
        if (!tr.is_array()) {
            why = where + ": 'tracks': expected list, got " + json_kind(tr);
            return false;
        }
        out.tracks.resize(tr.size());
        for (size_t i = 0; i < tr.size(); ++i) {
            if (!read_track(tr[i], out.tracks[i], ctx, where, i, why)) return false;
        }
    }
    if (j.contains("events")) {
        const Json& ev = j["events"];
        if (!ev.is_array()) {
            why = where + ": 'events': expected list, got " + json_kind(ev);
            return false;
        }
        // Sized once: deferred targets keep pointers into the list
        out.events.resize(ev.size());
        for (size_t i = 0; i < ev.size(); ++i) {
            if (!read_event(ev[i], out.events[i], ctx, where, i, why)) return false;
        }
    }
    return true;
}

Json FieldCodec<AnimationClip>::write(const AnimationClip& clip) {
    Json j = Json::object();
    j["name"] = clip.name;
    // 0 means that duration() works the length out; writing the derived number would fix it
    // against later changes to the keys.
    if (clip.length > 0.0f) j["length"] = clip.length;
    j["wrap"] = wrap_mode_name(clip.wrap);
    Json tracks = Json::array();
    for (const auto& t : clip.tracks) {
        Json tj = Json::object();
        if (!t.path.empty()) tj["path"] = t.path;
        if (!t.position.empty()) tj["position"] = write_keys(t.position);
        if (!t.rotation.empty()) tj["rotation"] = write_keys(t.rotation);
        if (!t.scale.empty()) tj["scale"] = write_keys(t.scale);
        if (!t.active.empty()) tj["active"] = write_keys(t.active);
        tracks.push_back(std::move(tj));
    }
    j["tracks"] = std::move(tracks);
    Json events = Json::array();
    for (const auto& e : clip.events) {
        Json ej = Json::object();
        ej["time"] = e.time;
        ej["method"] = e.method;
        if (e.target) ej["target"] = e.target->path();
        if (!std::holds_alternative<std::monostate>(e.arg)) ej["arg"] = write_arg(e.arg);
        events.push_back(std::move(ej));
    }
    j["events"] = std::move(events);
    return j;
}

// The assignment copies event targets as the very references the source holds, so each is copied
// again through its own codec with ctx. It must come first, since it gives d.events its size.
void FieldCodec<AnimationClip>::copy(const AnimationClip& s, AnimationClip& d, const CopyContext& ctx) {
    d = s;
    for (size_t i = 0; i < s.events.size(); ++i)
        FieldCodec<ObjectRef>::copy(s.events[i].target, d.events[i].target, ctx);
}

// -- Animation ------------------------------------------------------------------------------------------

const AnimationClip* Animation::find_clip(const std::string& name) const {
    for (const auto& c : clips) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// Replaces a clip of the same name or appends a new one. Replacing the playing clip stops it,
// because track_targets_ was resolved for the old tracks. The playing name is copied up front, as
// the replacement overwrites the string it came from.
AnimationClip& Animation::add_clip(AnimationClip c) {
    std::string playing = playing_clip();
    for (auto& existing : clips) {
        if (existing.name == c.name) {
            existing = std::move(c);
            if (playing == existing.name) stop();
            return existing;
        }
    }
    // Growing the list moves clips; keep the playing one by index
    clips.push_back(std::move(c));
    return clips.back();
}

// An empty clip field means the first clip in the list; a name that matches nothing fails instead
// of falling back to it.
bool Animation::play() {
    if (clip.empty()) {
        if (clips.empty()) {
            log::debug("animation", "object '" + object().path() + "': Animation has no clips to play");
            return false;
        }
        return play(clips.front().name);
    }
    return play(clip);
}

// Starts again from 0 even if this clip is already playing. An unknown name returns before any
// state changes, so whatever was playing goes on.
bool Animation::play(const std::string& name) {
    int index = -1;
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == name) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        log::debug("animation", "object '" + object().path() + "': Animation has no clip '" + name + "'");
        return false;
    }
    current_ = index;
    time_ = 0.0;
    // Lets the first advance() include events at exactly time 0, which later steps would leave out
    // as their lower bound.
    first_step_ = true;
    // When a hook or event handler calls play(), this tells the loop that called it that its run
    // is over.
    ++serial_;
    resolve_tracks();
    apply_pose(0.0f);
    return true;
}

// Nothing is put back: the transforms keep the last pose, while clip_time() reads 0 from now on.
void Animation::stop() {
    current_ = -1;
    ++serial_;
}

void Animation::stop(const std::string& name) {
    if (is_playing(name)) stop();
}

// The index is checked against the list because clips may have been shortened while one of them
// was playing.
bool Animation::is_playing(const std::string& name) const {
    return current_ >= 0 && static_cast<size_t>(current_) < clips.size() &&
           clips[static_cast<size_t>(current_)].name == name;
}

const std::string& Animation::playing_clip() const {
    static const std::string none;
    if (current_ < 0 || static_cast<size_t>(current_) >= clips.size()) return none;
    return clips[static_cast<size_t>(current_)].name;
}

float Animation::clip_time() const {
    if (current_ < 0) return 0.0f;
    return local_time_at(time_);
}

void Animation::resolve_tracks() {
    track_targets_.clear();
    if (current_ < 0) return;
    const AnimationClip& c = clips[static_cast<size_t>(current_)];
    track_targets_.reserve(c.tracks.size());
    for (const auto& t : c.tracks) {
        Transform* target = t.path.empty() ? &transform() : transform().find(t.path);
        if (!target) {
            log::debug("animation", "object '" + object().path() + "': Animation clip '" + c.name + "': no child '" +
                                        t.path + "' for a track");
        }
        // A missing child still takes up a slot, as null, because apply_pose() pairs targets with
        // tracks by index and passes over the null ones.
        track_targets_.emplace_back(target);
    }
}

// Maps the running time, which keeps growing over the turns of a cyclic clip, to a time within the
// clip. For d = 2 and t = 5, Once and ClampForever give 2 and Loop gives 1.
float Animation::local_time_at(double t) const {
    if (current_ < 0) return 0.0f;
    const AnimationClip& c = clips[static_cast<size_t>(current_)];
    double d = c.duration();
    if (d <= 0.0) return 0.0f;
    switch (c.wrap) {
    case WrapMode::Once:
    case WrapMode::ClampForever: return static_cast<float>(std::min(t, d));
    case WrapMode::Loop: return static_cast<float>(std::fmod(t, d));
    // A full turn is there and back, 2 * d long. With d = 2 and t = 3.5, m is past the end, so the
    // result is 4 - 3.5 = 0.5.
    case WrapMode::PingPong: {
        double m = std::fmod(t, 2.0 * d);
        return static_cast<float>(m <= d ? m : 2.0 * d - m);
    }
    }
    return 0.0f;
}

// Moves every target before switching any active flag, so hooks run by a switch find the whole
// pose in place. Targets are looked at again each time, since they may be null.
void Animation::apply_pose(float lt) {
    if (current_ < 0) return;
    const AnimationClip& c = clips[static_cast<size_t>(current_)];
    size_t n = std::min(c.tracks.size(), track_targets_.size());
    for (size_t i = 0; i < n; ++i) {
        Transform* t = track_targets_[i].get();
        if (!t) continue;
        const AnimationTrack& tr = c.tracks[i];
        Vec3 v;
        if (sample_keys(tr.position, lt, v)) t->set_local_position(v);
        if (sample_keys(tr.rotation, lt, v)) t->set_local_euler_angles(v);
        if (sample_keys(tr.scale, lt, v)) t->set_local_scale(v);
    }
    // Active flags last: switching one runs hooks that may stop or restart this animation
    uint64_t serial = serial_;
    LifeWatch alive = life_token();
    for (size_t i = 0; i < n; ++i) {
        // The life token is tested first, because serial_ is itself a member and cannot be read
        // once this object is gone. A changed serial_ means another clip may be current.
        if (alive.expired() || serial_ != serial) return;
        const AnimationTrack& tr = clips[static_cast<size_t>(current_)].tracks[i];
        Transform* t = track_targets_[i].get();
        bool on = true;
        if (t && sample_keys(tr.active, lt, on)) t->object().set_active(on);
    }
}

void Animation::sample() {
    apply_pose(clip_time());
}

// Sends the events due between lo and hi, both in running time. lo itself is left out unless
// include_lo is set, so an event on the border of two steps fires once: with steps 0 to 0.5 and
// 0.5 to 1, one at 0.5 belongs to the first.
void Animation::fire_events(double lo, double hi, bool include_lo) {
    const AnimationClip& c = clips[static_cast<size_t>(current_)];
    if (c.events.empty() || hi < lo) return;
    double d = c.duration();
    bool cyclic = d > 0.0 && (c.wrap == WrapMode::Loop || c.wrap == WrapMode::PingPong);
    struct Due {
        double at;
        size_t index;
    };
    std::vector<Due> due;
    // A huge frame over a tiny looping clip must not flood the frame
    constexpr size_t kMaxPerStep = 256;
    auto in_range = [&](double at) { return (include_lo ? at >= lo : at > lo) && at <= hi; };
    auto add_family = [&](double first, double period, size_t index) {
        if (period <= 0.0) {
            if (in_range(first)) due.push_back({first, index});
            return;
        }
        // Jumps to the last repeat at or before lo instead of counting up from 0. With first =
        // 0.5, period = 2 and a step from 3.9 to 4.6, k starts at 1: 2.5 is too early, 4.5 is due
        // and 6.5 ends the loop.
        double k = std::max(0.0, std::floor((lo - first) / period));
        for (;; k += 1.0) {
            double at = first + k * period;
            if (at > hi || due.size() >= kMaxPerStep) break;
            if (in_range(at)) due.push_back({at, index});
        }
    };
    for (size_t i = 0; i < c.events.size(); ++i) {
        double e = std::min<double>(c.events[i].time, d);
        if (!cyclic) {
            add_family(e, 0.0, i);
        } else if (c.wrap == WrapMode::Loop) {
            add_family(e, d, i);
        } else {
            // Forward passes, then the backward passes (an event at either end is met once per turn)
            add_family(e, 2.0 * d, i);
            // The way back passes e at 2 * d - e: with d = 2, an event at 0.5 is due at 0.5, 3.5,
            // 4.5 and 7.5. At either end both passes meet, and a second family would fire it
            // twice.
            if (e > 0.0 && e < d) add_family(2.0 * d - e, 2.0 * d, i);
        }
    }
    // The times were gathered event by event, so they need sorting; those due at the same moment
    // keep their order in the clip.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    uint64_t serial = serial_;
    LifeWatch alive = life_token();
    for (const Due& x : due) {
        if (alive.expired() || serial_ != serial) return;
        const AnimationEvent& ev = clips[static_cast<size_t>(current_)].events[x.index];
        // Left blank by a clip that failed to load
        if (ev.method.empty()) continue;
        SceneObject* target = &object();
        // A stored pointer for which get() returns null marks a target that has gone, as opposed
        // to one never given. Without the difference, its event would go to the animation's own
        // object.
        if (ev.target.raw_unchecked()) {
            target = ev.target.get();
            if (!target) {
                log::debug("animation", "object '" + object().path() + "': Animation event '" + ev.method +
                                            "': its target object is gone");
                continue;
            }
        }
        if (!target->active_in_hierarchy()) {
            log::debug("animation", "object '" + object().path() + "': Animation event '" + ev.method + "': target '" +
                                        target->path() + "' is inactive");
            continue;
        }
        // Copies: the handler may edit or remove this clip
        std::string method = ev.method;
        MethodArg arg = ev.arg;
        send_message(*target, method, arg);
    }
}

// Poses before firing events, so handlers find the object where this step leaves it. Each of the
// two can run outside code, hence the checks after both before a member is touched again.
void Animation::advance(float dt) {
    if (current_ < 0 || static_cast<size_t>(current_) >= clips.size()) {
        current_ = -1;
        return;
    }
    // Values, not a reference: an event handler may add clips and move the list
    const double d = clips[static_cast<size_t>(current_)].duration();
    const WrapMode wrap = clips[static_cast<size_t>(current_)].wrap;
    double lo = time_;
    time_ += static_cast<double>(dt) * std::max(0.0f, speed);
    bool include_lo = first_step_;
    first_step_ = false;
    uint64_t serial = serial_;
    LifeWatch alive = life_token();
    bool cyclic = d > 0.0 && (wrap == WrapMode::Loop || wrap == WrapMode::PingPong);
    if (cyclic) {
        // The pose takes the wrapped time, the events the running one, so a step across the end
        // finds both sides: with d = 2, going from 1.9 to 2.1 fires events at 1.95 and 0.05.
        apply_pose(local_time_at(time_));
        if (alive.expired() || serial_ != serial) return;
        fire_events(lo, time_, include_lo);
        return;
    }
    double hi = std::min(time_, d);
    apply_pose(static_cast<float>(hi));
    if (alive.expired() || serial_ != serial) return;
    // Clamping lo too keeps a finished ClampForever clip quiet: lo and hi are then both d, and
    // with lo left out no event is due.
    fire_events(std::min(lo, d), hi, include_lo);
    if (alive.expired() || serial_ != serial) return;
    // Comes after the events so that one at the very end still fires. A clip of duration 0 also
    // stops here on its first step, even in Loop mode, while ClampForever keeps playing.
    if (wrap != WrapMode::ClampForever && time_ >= d) stop();
}

void Animation::on_enable() {
    if (play_automatically && !clips.empty()) play();
}

// The position is not kept, so a clip that plays again after re-enabling starts from 0.
void Animation::on_disable() {
    stop();
}

void Animation::update() {
    advance(clock().delta_time());
}

void Animation::describe(TypeInfo<Animation>& t) {
    t.field("clips", &Animation::clips);
    t.field("clip", &Animation::clip);
    t.field("play_automatically", &Animation::play_automatically);
    t.field("speed", &Animation::speed);
    t.method("play", &Animation::play_default_method);
    t.method("play_clip", &Animation::play_named_method);
    t.method("stop", &Animation::stop_method);
}

// -- Animator -------------------------------------------------------------------------------------------

namespace {

// Serves writing, reading and warnings alike, so renaming a type also changes what read() accepts.
const char* param_type_name(AnimatorParamType t) {
    switch (t) {
    case AnimatorParamType::Bool: return "bool";
    case AnimatorParamType::Int: return "int";
    case AnimatorParamType::Float: return "float";
    case AnimatorParamType::Trigger: return "trigger";
    }
    return "bool";
}

} // namespace

// The type is settled before the value, because it decides which member the value goes to: flag
// for Bool and Trigger, integer for Int, number for Float. Without a value the default stays.
bool FieldCodec<AnimatorParameter>::read(const Json& j, AnimatorParameter& out, const LoadContext& ctx,
                                         std::string& why) {
    if (!j.is_object()) {
        why = "expected {\"name\", \"type\", \"value\"}, got " + json_kind(j);
        return false;
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        why = "an animator parameter needs a 'name'";
        return false;
    }
    out = AnimatorParameter{};
    out.name = j["name"].get<std::string>();
    std::string where = "parameter '" + out.name + "'";
    report_unknown(j, {"name", "type", "value"}, where, ctx);
    std::string type = j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : "";
    bool found = false;
    for (AnimatorParamType t :
         {AnimatorParamType::Bool, AnimatorParamType::Int, AnimatorParamType::Float, AnimatorParamType::Trigger}) {
        if (type == param_type_name(t)) {
            out.type = t;
            found = true;
        }
    }
    if (!found) {
        why = where + ": 'type' must be \"bool\", \"int\", \"float\" or \"trigger\"";
        return false;
    }
    if (!j.contains("value")) return true;
    const Json& v = j["value"];
    std::string inner;
    bool ok = true;
    switch (out.type) {
    case AnimatorParamType::Bool:
    case AnimatorParamType::Trigger: ok = FieldCodec<bool>::read(v, out.flag, ctx, inner); break;
    case AnimatorParamType::Int: ok = FieldCodec<int>::read(v, out.integer, ctx, inner); break;
    case AnimatorParamType::Float: ok = FieldCodec<float>::read(v, out.number, ctx, inner); break;
    }
    if (!ok) why = where + ": 'value': " + inner;
    return ok;
}

// Writes just the member that the type uses. A trigger that is raised at this moment is written as
// true and comes back raised.
Json FieldCodec<AnimatorParameter>::write(const AnimatorParameter& p) {
    Json j = Json::object();
    j["name"] = p.name;
    j["type"] = param_type_name(p.type);
    switch (p.type) {
    case AnimatorParamType::Bool:
    case AnimatorParamType::Trigger: j["value"] = p.flag; break;
    case AnimatorParamType::Int: j["value"] = p.integer; break;
    case AnimatorParamType::Float: j["value"] = p.number; break;
    }
    return j;
}

const AnimatorParameter* Animator::find(const std::string& name) const {
    for (const auto& p : parameters) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// Puts the name and type checks of the getters and setters in one place. Null makes setters change
// nothing and getters return false or 0. Types must match exactly: get_bool() on a Trigger warns
// and returns false even while it is raised.
AnimatorParameter* Animator::find_typed(const std::string& name, AnimatorParamType type, const char* op) const {
    const AnimatorParameter* p = find(name);
    if (!p) {
        log::warning("animation", "object '" + object().path() + "': Animator." + op + ": no parameter '" + name + "'");
        return nullptr;
    }
    if (p->type != type) {
        log::warning("animation", "object '" + object().path() + "': Animator." + op + ": parameter '" + name +
                                      "' is a " + param_type_name(p->type) + ", not a " + param_type_name(type));
        return nullptr;
    }
    // The list belongs to this animator; the const search serves both readers and writers
    return const_cast<AnimatorParameter*>(p);
}

// An existing parameter changes type but keeps its stored values, so a Bool that is true becomes a
// raised Trigger. The returned reference is good until the list grows, as the next new name may
// move it.
AnimatorParameter& Animator::add_parameter(const std::string& name, AnimatorParamType type) {
    for (auto& p : parameters) {
        if (p.name == name) {
            p.type = type;
            return p;
        }
    }
    AnimatorParameter p;
    p.name = name;
    p.type = type;
    parameters.push_back(p);
    return parameters.back();
}

void Animator::set_bool(const std::string& name, bool value) {
    if (auto* p = find_typed(name, AnimatorParamType::Bool, "set_bool")) p->flag = value;
}
bool Animator::get_bool(const std::string& name) const {
    auto* p = find_typed(name, AnimatorParamType::Bool, "get_bool");
    return p && p->flag;
}
void Animator::set_integer(const std::string& name, int value) {
    if (auto* p = find_typed(name, AnimatorParamType::Int, "set_integer")) p->integer = value;
}
int Animator::get_integer(const std::string& name) const {
    auto* p = find_typed(name, AnimatorParamType::Int, "get_integer");
    return p ? p->integer : 0;
}
void Animator::set_float(const std::string& name, float value) {
    if (auto* p = find_typed(name, AnimatorParamType::Float, "set_float")) p->number = value;
}
float Animator::get_float(const std::string& name) const {
    auto* p = find_typed(name, AnimatorParamType::Float, "get_float");
    return p ? p->number : 0.0f;
}
void Animator::set_trigger(const std::string& name) {
    if (auto* p = find_typed(name, AnimatorParamType::Trigger, "set_trigger")) p->flag = true;
}
void Animator::reset_trigger(const std::string& name) {
    if (auto* p = find_typed(name, AnimatorParamType::Trigger, "reset_trigger")) p->flag = false;
}
bool Animator::get_trigger(const std::string& name) const {
    auto* p = find_typed(name, AnimatorParamType::Trigger, "get_trigger");
    return p && p->flag;
}
// Reads and lowers the trigger in one call: after set_trigger() the first caller gets true and the
// next false, until it is raised again.
bool Animator::consume_trigger(const std::string& name) {
    auto* p = find_typed(name, AnimatorParamType::Trigger, "consume_trigger");
    if (!p || !p->flag) return false;
    p->flag = false;
    return true;
}

void Animator::describe(TypeInfo<Animator>& t) {
    t.field("parameters", &Animator::parameters);
    t.method("set_trigger", &Animator::set_trigger);
    t.method("reset_trigger", &Animator::reset_trigger);
}

} // namespace th
