// Frame time, time scale and the fixed physics step.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace th {
namespace {

// Runs `frames` frames of `dt` and counts the fixed steps the loop would run
int run_frames(Clock& clock, int frames, float dt) {
    int steps = 0;
    for (int i = 0; i < frames; ++i) {
        clock.begin_frame(dt);
        // One frame can owe no step or several, so this drains whatever is due: with 0.03 s steps
        // and 1/60 s frames the first frame owes none and the second, at 0.033 s in all, owes one.
        while (clock.fixed_step_due()) {
            clock.begin_fixed_step();
            ++steps;
            clock.end_fixed_step();
        }
    }
    return steps;
}

// The expected counts are the whole steps that fit in dt * frames * time_scale: half speed gives
// 0.5 / 0.03 = 16.7, so 16. Rows that divide evenly, such as 3 s / 0.03 s = 100, leave no slack,
// so time lost between frames would cost a step.
TEST(Clock, FixedStepsKeepPaceWithScaledTime) {
    struct Case {
        float step;
        float dt;
        int frames;
        float time_scale;
        int expected_steps;
    };
    const Case cases[] = {
        {0.03f, 1.0f / 60.0f, 60, 1.0f, 33}, // the game's step at 60 fps: 1 s holds 33 whole steps
        {0.03f, 1.0f / 60.0f, 180, 1.0f, 100}, {0.02f, 1.0f / 60.0f, 60, 1.0f, 50}, {0.03f, 1.0f / 30.0f, 30, 1.0f, 33},
        {0.03f, 1.0f / 60.0f, 60, 0.5f, 16},   {0.03f, 1.0f / 60.0f, 600, 0.0f, 0}, // paused: no physics at all
        {0.03f, 1.0f / 60.0f, 60, 2.0f, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " dt " + std::to_string(c.dt) + " scale " +
                     std::to_string(c.time_scale));
        Clock clock;
        clock.set_fixed_delta_time(c.step);
        clock.set_time_scale(c.time_scale);
        EXPECT_EQ(run_frames(clock, c.frames, c.dt), c.expected_steps);
        EXPECT_NEAR(clock.time(), c.dt * static_cast<float>(c.frames) * c.time_scale, 1e-4f);
        EXPECT_NEAR(clock.unscaled_time(), c.dt * static_cast<float>(c.frames), 1e-4f);
        EXPECT_EQ(clock.frame_count(), c.frames);
    }
}

// A 0.05 s frame holds one 0.03 s step and leaves 0.02 s, too little for a second. Closing the
// step has to bring the frame's own delta and time back.
TEST(Clock, DuringAFixedStepTimeIsTheStepsTime) {
    Clock clock;
    clock.set_fixed_delta_time(0.03f);
    clock.begin_frame(0.05f);
    EXPECT_FLOAT_EQ(clock.delta_time(), 0.05f);
    ASSERT_TRUE(clock.fixed_step_due());
    clock.begin_fixed_step();
    EXPECT_TRUE(clock.in_fixed_step());
    EXPECT_FLOAT_EQ(clock.delta_time(), 0.03f);
    EXPECT_FLOAT_EQ(clock.time(), 0.03f);
    clock.end_fixed_step();
    EXPECT_FALSE(clock.fixed_step_due());
    EXPECT_FLOAT_EQ(clock.delta_time(), 0.05f);
    EXPECT_FLOAT_EQ(clock.time(), 0.05f);
}

TEST(Clock, LongFramesAreCappedAndScaleOnlyTouchesScaledTime) {
    Clock clock;
    clock.begin_frame(2.0f);
    // The cap applies to scaled time alone. The unscaled clock takes the full 2 s, which is why
    // its total below is 2.1.
    EXPECT_FLOAT_EQ(clock.delta_time(), clock.maximum_delta_time);
    EXPECT_FLOAT_EQ(clock.unscaled_delta_time(), 2.0f);
    clock.set_time_scale(0.0f);
    clock.begin_frame(0.1f);
    EXPECT_EQ(clock.delta_time(), 0.0f);
    EXPECT_FLOAT_EQ(clock.unscaled_delta_time(), 0.1f);
    EXPECT_FLOAT_EQ(clock.unscaled_time(), 2.1f);
}

TEST(Clock, BadValuesAreRefusedWithAWarning) {
    log::Capture capture;
    Clock clock;
    clock.set_time_scale(-1.0f);
    clock.set_time_scale(std::numeric_limits<float>::quiet_NaN());
    // A refused value leaves the old setting in place, here the defaults of 1 and 0.02.
    EXPECT_EQ(clock.time_scale(), 1.0f);
    clock.set_fixed_delta_time(0.0f);
    clock.set_fixed_delta_time(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(clock.fixed_delta_time(), 0.02f);
    // One line for each of the four refused setters, counted before the broken frame times below,
    // so the test says nothing of whether those are logged.
    EXPECT_EQ(capture.lines().size(), 4u);
    for (const auto& line : capture.lines()) {
        EXPECT_EQ(line.level, log::Level::Warning);
    }
    // A broken frame time counts as nothing
    clock.begin_frame(std::numeric_limits<float>::quiet_NaN());
    clock.begin_frame(-1.0f);
    EXPECT_EQ(clock.time(), 0.0f);
    EXPECT_EQ(clock.unscaled_time(), 0.0f);
}

} // namespace
} // namespace th
