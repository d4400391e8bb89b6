#pragma once
// Timed interpolation of an object's position, rotation, scale or colour, plus a decaying punch of its scale.
//
// The rules the game relies on:
// - One tween per kind per object. A request identical to the tween of that kind already on the object
//   (running, paused or still in its delay) is ignored, so a request re-issued every frame keeps one tween
//   going to its end. A different request of that kind replaces it and starts from the current value.
//   Different kinds run side by side.
// - Per-axis targets: axes left empty keep whatever value they have.
// - A duration, or a speed (units, degrees or colour channels per second): the duration is then the distance
//   divided by the speed, measured when the tween starts moving (after its delay). A duration of zero
//   applies the target at once, inside the request; its completion goes out with the next advance.
// - Loop::Loop restarts each cycle from the start value; Loop::PingPong runs to the target and back.
//   The last frame of each cycle shows the cycle's end value exactly.
// - Rotations are Euler degrees interpolated as plain numbers, so -1080 means three turns. The start is the
//   object's current Euler reading with each angle in (-180, 180]; of the two Euler triples that describe
//   one orientation, the one keeping the axes that are not tweened nearest zero is taken, so a turn about
//   x alone past 90 degrees reads back as that turn. While a rotate tween runs it owns the orientation:
//   the axes it does not tween stay at their start values.
// - When a tween that does not loop ends, its completion method is sent by name (send_message) to
//   `complete_target`, or to the tweened object when no target is given. Messages go out after every
//   tween has been updated, in the order the tweens were requested.
// - Tweens advance on the scaled frame time the loop passes in, so at time scale 0 they stand still.
//   Tweens of removed objects vanish: whoever owns the service registers it with world.add_listener(), and
//   the handles are checked each frame as well. Inactive objects keep tweening.
// - A punch plays `repeats` more times after the first (-1: for ever) and ignores `loop`; it always acts on
//   the local scale and ends each play exactly on the scale it started from.
//
//   tweens().move(title, {.y = 0.0f, .duration = 0.5f, .ease = Ease::InOutCubic, .local = true});
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/tween/colour_target.h"
#include "engine/tween/ease.h"

namespace th {

enum class TweenKind { Move, Rotate, Scale, Colour, Punch };
inline constexpr int kTweenKindCount = static_cast<int>(TweenKind::Punch) + 1;
const char* tween_kind_name(TweenKind kind);

enum class Loop { None, Loop, PingPong };

// Every member has a default so designated initialisers can name only what differs
struct TweenRequest {
    // Targets per axis: position (world units), rotation (Euler degrees) or scale. Empty axes keep their value.
    std::optional<float> x{};
    std::optional<float> y{};
    std::optional<float> z{};
    // Target colour of a colour tween (channels 0..1)
    std::optional<Color> colour{};
    // Seconds for one pass (one leg of a ping-pong); default 1, 0 applies at once
    float duration = 1.0f;
    // Units, degrees or colour channels per second; when set it replaces `duration`
    std::optional<float> speed{};
    // Seconds before the tween starts moving; default 0
    float delay = 0.0f;
    // Default linear: most of the game's tweens say so, and a designer asking for nothing expects nothing
    Ease ease = Ease::Linear;
    Loop loop = Loop::None;
    // Local coordinates, or world coordinates (default). Scale and punch always act on the local scale.
    bool local = false;
    // Who receives the completion method; the tweened object when empty
    ObjectRef complete_target{};
    // Method sent by name when a tween that does not loop ends; empty: nothing is sent
    std::string on_complete{};
    // Punch only: the largest offset added to the local scale at the start of the punch
    Vec3 punch{0.0f, 0.0f, 0.0f};
    // Punch only: full swings during one punch, 1 or more; default 10
    int vibrato = 10;
    // Punch only: how far each swing goes back below the rest scale, 0..1 of the forward swing; default 1
    float elasticity = 1.0f;
    // Punch only: plays after the first, -1 for ever; default 0
    int repeats = 0;

    // Sets all three axis targets
    TweenRequest& to(const Vec3& v) {
        x = v.x;
        y = v.y;
        z = v.z;
        return *this;
    }
    friend bool operator==(const TweenRequest&, const TweenRequest&) = default;
};

class TweenService : public WorldListener {
public:
    TweenService();
    ~TweenService() override;
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    // True when a tween was started or replaced; false when the request was ignored as identical, or
    // rejected as bad input (then an error line names the object and the field)
    bool start(SceneObject& object, TweenKind kind, const TweenRequest& request);
    bool move(SceneObject& object, const TweenRequest& request) { return start(object, TweenKind::Move, request); }
    bool rotate(SceneObject& object, const TweenRequest& request) { return start(object, TweenKind::Rotate, request); }
    bool scale(SceneObject& object, const TweenRequest& request) { return start(object, TweenKind::Scale, request); }
    // Needs a ColourTarget component on the object
    bool colour(SceneObject& object, const TweenRequest& request) { return start(object, TweenKind::Colour, request); }
    // Adds a decaying oscillation of `punch` to the local scale and returns to it
    bool punch_scale(SceneObject& object, const TweenRequest& request) {
        return start(object, TweenKind::Punch, request);
    }

    // All tweens of the object; values stay where they are
    void pause(const SceneObject& object);
    void resume(const SceneObject& object);
    // Removes the object's tweens (of one kind, or all) without sending completion methods
    void stop(const SceneObject& object, std::optional<TweenKind> kind = {});

    // A tween of that kind (any kind) is on the object: running, paused or waiting out its delay
    bool has_tween(const SceneObject& object, std::optional<TweenKind> kind = {}) const;
    // On the object and not paused
    bool is_running(const SceneObject& object, TweenKind kind) const;
    bool is_paused(const SceneObject& object, TweenKind kind) const;

    // Changes the seconds per pass of the object's tween of that kind. Progress keeps its fraction, so the
    // object does not jump; only its rate changes. False (and nothing changes) without such a tween or for
    // a duration that is not a positive number.
    bool set_duration(const SceneObject& object, TweenKind kind, float seconds);

    // Frame step 5: moves every tween on by `scaled_dt` seconds, then sends the completion methods
    void advance(float scaled_dt);
    size_t count() const { return live_; }
    void clear();

    void on_object_destroyed(SceneObject& object) override;
    void on_component_destroyed(Component& component) override;

private:
    struct Tween {
        SceneObject* object = nullptr;
        LifeWatch object_watch;
        ColourTarget* colour = nullptr;
        LifeWatch colour_watch;
        uint64_t object_id = 0;
        uint64_t seq = 0;
        TweenKind kind = TweenKind::Move;
        Ease ease = Ease::Linear;
        Loop loop = Loop::None;
        bool local = false;
        uint8_t mask = 0; // bit i: channel i is tweened
        bool started = false;
        bool paused = false;
        bool dead = false;
        bool at_cycle_end = false;   // the end of a cycle is on show; the next advance wraps
        bool duration_given = false; // set_duration during the delay beats the speed
        bool backwards = false;      // ping-pong leg from the target back to the start
        float delay_left = 0.0f;
        float elapsed = 0.0f; // seconds into the current pass
        float duration = 0.0f;
        int plays_left = 0; // punch: plays still to come after this one; -1 for ever
        Vec4 from{0.0f};
        Vec4 to{0.0f};
        TweenRequest request;
    };
    using Slots = std::array<uint32_t, kTweenKindCount>;
    static constexpr uint32_t kNone = UINT32_MAX;

    bool validate(const SceneObject& object, TweenKind kind, const TweenRequest& r) const;
    Tween* find(const SceneObject& object, TweenKind kind);
    const Tween* find(const SceneObject& object, TweenKind kind) const;
    Slots& slots_of(uint64_t object_id);
    // Ends the tween and queues its completion method
    void finish(uint32_t index);
    // Removes the tween without completion
    void kill(uint32_t index);
    void begin(Tween& t);
    // Moves a started tween on by dt; true when it ended
    bool step(Tween& t, float dt);
    void apply(Tween& t, float fraction);
    void apply_end(Tween& t, bool at_target);
    void write(Tween& t, const Vec4& value);
    void compact();

    std::vector<Tween> tweens_;
    std::unordered_map<uint64_t, Slots> by_object_;
    struct Completion {
        uint64_t seq;
        ObjectRef target;
        std::string method;
    };
    std::vector<Completion> completions_;
    uint64_t seq_ = 0;
    size_t live_ = 0;
    size_t dead_ = 0;
};

// The service of the running engine
// With none installed: a warning once and an idle one (engine/log/service.h)
TweenService& tweens();
// Null when none is installed (a component tested on its own)
TweenService* tweens_if_any();
void set_tweens(TweenService* service);

} // namespace th
