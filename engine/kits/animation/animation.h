#pragma once
// Legacy keyframe animation: named clips of local position, rotation (Euler degrees), scale and active
// flag for the animated object or its children, with events that call a method by name on a chosen object.
//
// A clip in a scene file (every key list is optional; keys are [time, value] or {"time": t, "value": v}):
//
//   { "type": "Animation", "clip": "Open", "play_automatically": true,
//     "clips": [ { "name": "Open", "wrap": "once", "length": 2,
//                  "tracks": [ { "path": "Lid", "position": [[0, [0, 0, 0]], [1, [0, 0.5, 0]]],
//                                "rotation": [[0, [0, 0, 0]], [2, [90, 0, 0]]],
//                                "scale": [[0, [1, 1, 1]]], "active": [[0, true], [1.5, false]] } ],
//                  "events": [ { "time": 2, "method": "camer", "target": "GamePlay" },
//                              { "time": 0.5, "method": "setLevel", "arg": 3 } ] } ] }
//
// Track "path" is a child path from the animated object ("" or absent: the object itself). Event "target"
// is a scene reference like any other field (path from the scene root, "#id"); absent: the animated object.
// Wrap modes: "once" (stops at the end, holding the last pose), "loop", "ping_pong", "clamp_forever"
// (holds the last pose and keeps playing). Positions, rotations and scales blend linearly between keys;
// the active flag steps.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace th {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

const char* wrap_mode_name(WrapMode mode);
bool wrap_mode_from_name(const std::string& name, WrapMode& out);

template <class V> struct Keyframe {
    float time = 0.0f; // seconds from the clip start
    V value{};
};

struct AnimationTrack {
    std::string path;                     // child path from the animated object; empty: the object itself
    std::vector<Keyframe<Vec3>> position; // local position
    std::vector<Keyframe<Vec3>> rotation; // local Euler degrees
    std::vector<Keyframe<Vec3>> scale;    // local scale
    std::vector<Keyframe<bool>> active;   // own active flag
    float last_key_time() const;
};

struct AnimationEvent {
    float time = 0.0f; // seconds from the clip start
    std::string method;
    ObjectRef target; // null: the animated object
    MethodArg arg;
};

struct AnimationClip {
    std::string name;
    // Seconds; 0 means "up to the last key or event"
    float length = 0.0f;
    WrapMode wrap = WrapMode::Once;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    // The playing length: `length` when set, else the last key or event time
    float duration() const;
};

// Samples a key list at `t` (clamped to the first and last key); false when the list is empty
bool sample_keys(const std::vector<Keyframe<Vec3>>& keys, float t, Vec3& out);
bool sample_keys(const std::vector<Keyframe<bool>>& keys, float t, bool& out);

template <> struct FieldCodec<AnimationClip> {
    static std::string label() { return "animation clip"; }
    static bool read(const Json& j, AnimationClip& out, const LoadContext& ctx, std::string& why);
    static Json write(const AnimationClip& clip);
    static void copy(const AnimationClip& s, AnimationClip& d, const CopyContext& ctx);
};

class Animation : public Behaviour {
public:
    std::vector<AnimationClip> clips;
    // Name of the default clip, played by play() and when the object is activated
    std::string clip;
    // Play the default clip each time the object becomes active (default true)
    bool play_automatically = true;
    // Playback rate, 1 = authored speed (default 1; negative counts as 0)
    float speed = 1.0f;

    // Plays the default clip from its start; false (with a debug line) when there is none
    bool play();
    // Plays a named clip from its start, replacing whatever was playing
    bool play(const std::string& name);
    // Stops at the current pose
    void stop();
    void stop(const std::string& name);
    bool is_playing() const { return current_ >= 0; }
    bool is_playing(const std::string& name) const;
    // Name of the clip playing, empty when none
    const std::string& playing_clip() const;
    // Seconds into the playing clip's cycle
    float clip_time() const;

    const AnimationClip* find_clip(const std::string& name) const;
    // Adds a clip, replacing one of the same name; returns the stored clip
    AnimationClip& add_clip(AnimationClip c);

    // Applies the pose of the playing clip at its current time (events are not sent)
    void sample();

    void on_enable() override;
    void on_disable() override;
    void update() override;

    // Advances the playing clip by `dt` seconds of animation time (update() passes scaled frame time)
    void advance(float dt);

    static void describe(TypeInfo<Animation>& t);

private:
    bool play_default_method() { return play(); }
    bool play_named_method(std::string name) { return play(name); }
    void stop_method() { stop(); }
    void resolve_tracks();
    void apply_pose(float local_time);
    float local_time_at(double t) const;
    void fire_events(double lo, double hi, bool include_lo);

    int current_ = -1;
    double time_ = 0.0; // seconds since the clip started, unwrapped
    bool first_step_ = false;
    uint64_t serial_ = 0; // bumped by play and stop, so a handler that restarts us ends the old pass
    std::vector<Ref<Transform>> track_targets_;
};

// Named parameters for an animation state machine the game reads and writes
enum class AnimatorParamType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Bool;
    bool flag = false; // bool and trigger
    int integer = 0;
    float number = 0.0f;
};

// {"name": "Runing", "type": "bool" | "int" | "float" | "trigger", "value": ...}
template <> struct FieldCodec<AnimatorParameter> {
    static std::string label() { return "animator parameter"; }
    static bool read(const Json& j, AnimatorParameter& out, const LoadContext& ctx, std::string& why);
    static Json write(const AnimatorParameter& p);
    static void copy(const AnimatorParameter& s, AnimatorParameter& d, const CopyContext&) { d = s; }
};

class Animator : public Behaviour {
public:
    std::vector<AnimatorParameter> parameters;

    // Setting or reading a parameter that does not exist, or of another type, writes a warning
    // naming the object and the parameter and changes nothing (reads give false / 0)
    void set_bool(const std::string& name, bool value);
    bool get_bool(const std::string& name) const;
    void set_integer(const std::string& name, int value);
    int get_integer(const std::string& name) const;
    void set_float(const std::string& name, float value);
    float get_float(const std::string& name) const;
    void set_trigger(const std::string& name);
    void reset_trigger(const std::string& name);
    bool get_trigger(const std::string& name) const;
    // Reads a trigger and clears it (what a state machine's transition would do)
    bool consume_trigger(const std::string& name);

    bool has_parameter(const std::string& name) const { return find(name) != nullptr; }
    AnimatorParameter& add_parameter(const std::string& name, AnimatorParamType type);

    static void describe(TypeInfo<Animator>& t);

private:
    const AnimatorParameter* find(const std::string& name) const;
    AnimatorParameter* find_typed(const std::string& name, AnimatorParamType type, const char* op) const;
};

} // namespace th
