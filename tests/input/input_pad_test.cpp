// Game pads in the input model: dead zones, the buttons read from sticks and triggers, several pads, unplugging
// mid-press, and the back and pause keys.
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace th {
namespace {

// The stick's dead zone is measured on both axes together, and what lies beyond it is stretched
// back to the range 0 to 1. With a dead zone of about 0.24, a push of 0.62 gives (0.62 - 0.24) /
// (1 - 0.24) = 0.5, and the diagonal (0.16, 0.16) has length 0.23 and reads zero.
TEST(PadAxes, DeadZonesSwallowRestingNoiseAndTheRestIsRescaled) {
    struct Case {
        const char* label;
        PadAxis axis;
        Vec2 stick; // raw left stick (x, y), or the trigger value in x
        float expected;
    };
    const Case cases[] = {
        {"stick drift inside the round dead zone", PadAxis::LeftX, {0.2f, 0.0f}, 0.0f},
        {"diagonal drift inside it too", PadAxis::LeftX, {0.16f, 0.16f}, 0.0f},
        {"the stick's edge reads full", PadAxis::LeftX, {1.0f, 0.0f}, 1.0f},
        {"halfway out of the dead zone reads half", PadAxis::LeftX, {0.62f, 0.0f}, 0.5f},
        {"left is negative", PadAxis::LeftX, {-1.0f, 0.0f}, -1.0f},
        {"up is positive", PadAxis::LeftY, {0.0f, 1.0f}, 1.0f},
        {"a push on one axis is not lost to the other's drift", PadAxis::LeftY, {0.1f, 0.62f}, 0.5f},
        {"out of range is clamped", PadAxis::LeftX, {3.0f, 0.0f}, 1.0f},
        {"a resting trigger reads nothing", PadAxis::RightTrigger, {0.1f, 0.0f}, 0.0f},
        {"a full trigger reads one", PadAxis::RightTrigger, {1.0f, 0.0f}, 1.0f},
        {"triggers never read negative", PadAxis::LeftTrigger, {-0.5f, 0.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        // A new Input for each case, so that no axis value carries over.
        Input in;
        if (c.axis == PadAxis::LeftTrigger || c.axis == PadAxis::RightTrigger) {
            // The call with a pad id stores a raw value, and the one without an id further down
            // reads the result over the pads. Pad 7 was not announced with pad_added, and its
            // first report is enough.
            in.pad_axis(7, c.axis, c.stick.x);
        } else {
            // Both stick axes are sent even when one is checked, because each one's reading
            // depends on the other through the round dead zone.
            in.pad_axis(7, PadAxis::LeftX, c.stick.x);
            in.pad_axis(7, PadAxis::LeftY, c.stick.y);
        }
        EXPECT_NEAR(in.pad_axis(c.axis), c.expected, 0.02f) << c.label;
    }
}

// The press point lies above the release point, so a value wavering between them keeps the button
// as it was.
TEST(PadAxes, TriggersAndTheStickPressTheirButtonsWithoutChattering) {
    Input in;
    in.pad_added(1);
    // Values as read (past the dead zone): 0.6 is past the press point, 0.4 between the two, 0.2 under the
    // release point
    struct Step {
        float value;
        bool down, held, up;
    };
    // 0.4 from rest presses nothing, 0.6 presses, and going back to 0.4 still holds. The second
    // 0.6 must not give a new down edge, 0.2 releases, and the last 0.4 is again too little to
    // press.
    const Step steps[] = {{0.4f, false, false, false}, {0.6f, true, true, false},  {0.4f, false, true, false},
                          {0.6f, false, true, false},  {0.2f, false, false, true}, {0.4f, false, false, false}};
    struct Analogue {
        PadAxis axis;
        PadButton button;
        float dead_zone;
    };
    for (const auto& [axis, button, dead_zone] :
         {Analogue{PadAxis::RightTrigger, PadButton::RightTrigger, kTriggerDeadZone},
          Analogue{PadAxis::LeftX, PadButton::StickRight, kStickDeadZone}}) {
        int n = 0;
        for (const Step& s : steps) {
            // Edges last until the next begin_frame, so without this the down of one step would
            // still be seen in the next.
            in.begin_frame();
            // Undoes the rescaling so that the model reads s.value after its dead zone. With a
            // dead zone of 0.2, for instance, 0.6 is sent as 0.2 + 0.6 * 0.8 = 0.68.
            in.pad_axis(1, axis, dead_zone + s.value * (1.0f - dead_zone));
            EXPECT_EQ(in.get_pad_button_down(button), s.down) << pad_button_name(button) << " step " << n;
            EXPECT_EQ(in.get_pad_button(button), s.held) << pad_button_name(button) << " step " << n;
            EXPECT_EQ(in.get_pad_button_up(button), s.up) << pad_button_name(button) << " step " << n;
            ++n;
        }
    }
    // A diagonal push presses the stronger direction only
    in.begin_frame();
    // The push has length 1, so 0.8 and 0.6 come through unreduced and both are past the press
    // point. Only the rule that the stronger axis wins keeps StickUp from being pressed.
    in.pad_axis(1, PadAxis::LeftX, -0.8f);
    in.pad_axis(1, PadAxis::LeftY, 0.6f);
    EXPECT_TRUE(in.get_pad_button(PadButton::StickLeft));
    EXPECT_FALSE(in.get_pad_button(PadButton::StickUp));
    // The platform cannot press the read-from-axis buttons itself
    in.pad_button(1, PadButton::LeftTrigger, true);
    EXPECT_FALSE(in.get_pad_button(PadButton::LeftTrigger));
}

// A button is shared by the pads: it goes down with the first pad that presses it and up with the
// last that lets go. A change by one pad while another holds the button gives no edge.
TEST(Pads, AButtonIsHeldWhileAnyPadHoldsItAndAPressInOneFrameIsSeen) {
    Input in;
    in.pad_button(1, PadButton::A, true);
    EXPECT_TRUE(in.get_pad_button_down(PadButton::A));
    in.begin_frame();
    in.pad_button(2, PadButton::A, true);
    EXPECT_FALSE(in.get_pad_button_down(PadButton::A)) << "already held by the first pad";
    in.pad_button(1, PadButton::A, false);
    EXPECT_TRUE(in.get_pad_button(PadButton::A));
    EXPECT_FALSE(in.get_pad_button_up(PadButton::A));
    in.pad_button(2, PadButton::A, false);
    EXPECT_TRUE(in.get_pad_button_up(PadButton::A));
    // Neither pad was added explicitly; their button reports alone made them count.
    EXPECT_EQ(in.pad_count(), 2);

    // Down and up between two frames: both edges, not held
    in.begin_frame();
    in.pad_button(1, PadButton::X, true);
    in.pad_button(1, PadButton::X, false);
    // Both edges are kept until begin_frame, so a tap shorter than a frame is not lost even though
    // the button is no longer held.
    EXPECT_TRUE(in.get_pad_button_down(PadButton::X));
    EXPECT_TRUE(in.get_pad_button_up(PadButton::X));
    EXPECT_FALSE(in.get_pad_button(PadButton::X));
    in.begin_frame();
    EXPECT_FALSE(in.get_pad_button_down(PadButton::X));
    EXPECT_FALSE(in.get_pad_button_up(PadButton::X));

    // The axis of several pads is the furthest push
    in.pad_axis(1, PadAxis::LeftX, 0.5f);
    // Furthest means by distance from the centre with the sign kept: of 0.5 and -1.0 the result is
    // -1.0, where a plain maximum would pick 0.5.
    in.pad_axis(2, PadAxis::LeftX, -1.0f);
    EXPECT_FLOAT_EQ(in.pad_axis(PadAxis::LeftX), -1.0f);
    EXPECT_FLOAT_EQ(in.left_stick().x, -1.0f);
}

TEST(Pads, UnpluggingMidPressLetsGoOfEverythingItHeld) {
    Input in;
    in.pad_added(3);
    in.pad_button(3, PadButton::A, true);
    in.pad_axis(3, PadAxis::RightTrigger, 1.0f);
    in.pad_axis(3, PadAxis::LeftX, -1.0f);
    // Ends the frame of the presses, so the buttons are plainly held when the pad goes away.
    in.begin_frame();
    ASSERT_TRUE(in.get_pad_button(PadButton::A));
    ASSERT_TRUE(in.get_pad_button(PadButton::RightTrigger));
    ASSERT_TRUE(in.get_pad_button(PadButton::StickLeft));

    // Removal has to act like a release of each held button, up edge included; otherwise code
    // waiting for the release would see the button stuck. The edges are visible at once, in the
    // same frame as the removal.
    in.pad_removed(3);
    for (PadButton b : {PadButton::A, PadButton::RightTrigger, PadButton::StickLeft}) {
        EXPECT_FALSE(in.get_pad_button(b)) << pad_button_name(b);
        EXPECT_TRUE(in.get_pad_button_up(b)) << pad_button_name(b);
    }
    EXPECT_EQ(in.pad_count(), 0);
    EXPECT_EQ(in.pad_axis(PadAxis::RightTrigger), 0.0f);
    // The axes are compared exactly, since a removed pad must leave no remainder.
    EXPECT_EQ(in.left_stick(), Vec2(0.0f));
    // Removing it again, or a pad nobody added, changes nothing
    in.pad_removed(3);
    in.pad_removed(99);
    EXPECT_EQ(in.pad_count(), 0);
}

TEST(Pads, BIsTheBackKeyAndStartThePauseKey) {
    struct Case {
        const char* label;
        const char* key; // or null
        PadButton button;
        bool back, pause;
    };
    // Rows with a key use PadButton::Count as a filler, because the key branch does not look at
    // the button.
    const Case cases[] = {
        {"Escape", "escape", PadButton::Count, true, false},
        {"B", nullptr, PadButton::B, true, false},
        {"Pause", "pause", PadButton::Count, false, true},
        {"Start", nullptr, PadButton::Start, false, true},
        {"A is neither", nullptr, PadButton::A, false, false},
        {"Back (select) is neither", nullptr, PadButton::Back, false, false},
    };
    for (const Case& c : cases) {
        Input in;
        if (c.key) {
            in.key_event(c.key, true);
        } else {
            in.pad_button(0, c.button, true);
        }
        EXPECT_EQ(in.back_pressed(), c.back) << c.label;
        EXPECT_EQ(in.back_held(), c.back) << c.label;
        EXPECT_EQ(in.pause_pressed(), c.pause) << c.label;
        // The key or button is not released here, so the press must end with the frame while the
        // hold goes on.
        in.begin_frame();
        EXPECT_FALSE(in.back_pressed()) << c.label << ": a press, not a hold";
        EXPECT_EQ(in.back_held(), c.back) << c.label;
    }
}

} // namespace
} // namespace th
