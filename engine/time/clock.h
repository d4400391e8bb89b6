#pragma once
// Frame timing: scaled and unscaled frame time, game time, the time scale and the physics step.
// Nothing in the game reads the wall clock; the loop feeds the clock one frame at a time.

namespace th {

class Clock {
public:
    // Starts a frame that took `real_dt` seconds (the headless runner passes its fixed frame time)
    void begin_frame(float real_dt);

    float time_scale() const { return time_scale_; }
    void set_time_scale(float scale);
    // Scaled seconds of this frame; during a physics step, the step length
    float delta_time() const { return in_fixed_step_ ? fixed_delta_time_ : delta_time_; }
    float unscaled_delta_time() const { return unscaled_delta_time_; }
    // Scaled seconds since start (during a physics step, the step's time)
    float time() const { return in_fixed_step_ ? fixed_time_ : time_; }
    float unscaled_time() const { return unscaled_time_; }
    // The same two at full precision: the scheduler keeps due times in these, so that steps chained over a long
    // run still fall due in the frame they should
    double exact_time() const { return in_fixed_step_ ? fixed_time_ : time_; }
    double exact_unscaled_time() const { return unscaled_time_; }
    float fixed_delta_time() const { return fixed_delta_time_; }
    void set_fixed_delta_time(float step); // default 0.02 s; the game sets 0.03 s
    float fixed_time() const { return fixed_time_; }
    int frame_count() const { return frame_count_; }
    float maximum_delta_time = 1.0f / 3.0f; // a long frame counts as at most this much

    // The loop runs physics steps while this says one is due, calling begin/end around each
    bool fixed_step_due() const;
    void begin_fixed_step();
    void end_fixed_step();
    bool in_fixed_step() const { return in_fixed_step_; }

private:
    float time_scale_ = 1.0f;
    float delta_time_ = 0.0f;
    float unscaled_delta_time_ = 0.0f;
    double time_ = 0.0;
    double unscaled_time_ = 0.0;
    float fixed_delta_time_ = 0.02f;
    double fixed_time_ = 0.0;
    int frame_count_ = 0;
    bool in_fixed_step_ = false;
};

// The clock that game code reads
// With none installed: a warning once and an idle one (engine/log/service.h)
Clock& clock();
void set_clock(Clock* clock);

} // namespace th
