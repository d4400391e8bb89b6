// SDL's game pads into the input model, with SDL's virtual pads: plugged in, pressed, pushed, unplugged while
// held, plugged in again.
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/sdl/desktop_platform.h"
#include "engine/platform/sdl/sdl_gamepad.h"

#include "tests/support/sdl_events.h"

namespace th {
namespace {

// Feeds SDL's virtual joysticks through the real event queue into GamepadInput and from there into
// Input. A test sets a button or axis on its own handle and then calls pump, which carries the
// change through as one frame. Nothing reaches the input model before that pump.
class SdlPads : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(pads.start(error)) << error;
        pump();
    }
    void TearDown() override {
        // Our handles are closed first, then the pads under test let go of theirs, and only then
        // are the devices detached.
        for (SDL_Joystick* j : handles)
            SDL_JoystickClose(j);
        pads.stop(&in);
        // Detaching moves the remaining devices down, so index 0 is taken again and again. The
        // loop ends at the first device that is not virtual, which leaves a real pad on the
        // machine alone.
        while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0))
            SDL_JoystickDetachVirtual(0);
    }

    // One frame of SDL's events
    void pump() {
        // Comes before the events, so the edges a test reads after pump belong to this frame only.
        in.begin_frame();
        // Values set on a virtual joystick become events when SDL updates its joysticks, which
        // pumping does.
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            pads.handle(e, in);
    }

    // Plugs in a virtual pad with every button and axis of a standard one; returns our handle on it
    SDL_Joystick* plug_in() {
        int index = test::attach_virtual_pad();
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (j) {
            // Kept even if the test unplugs the pad later, since TearDown closes the handles.
            handles.push_back(j);
            // Triggers rest at the bottom of a joystick axis's range
            SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
            // A joystick axis left at 0 sits in the middle of its range, which would read as a
            // half-pulled trigger.
            SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        }
        // Delivers the plug-in event, so the pad is already open when the caller gets the handle.
        pump();
        return j;
    }
    void unplug(SDL_Joystick* j) {
        // Device indexes shift as pads come and go, while the instance id stays with the pad, so
        // the index to detach is searched by id.
        SDL_JoystickID id = SDL_JoystickInstanceID(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
        pump();
    }

    GamepadInput pads;
    Input in;
    std::vector<SDL_Joystick*> handles;
};

TEST_F(SdlPads, APluggedInPadIsOpenedAndItsButtonsAndAxesReachTheGame) {
    SDL_Joystick* j = plug_in();
    ASSERT_TRUE(j);
    EXPECT_EQ(pads.open_count(), 1);
    EXPECT_EQ(in.pad_count(), 1);
    EXPECT_FALSE(in.get_pad_button(PadButton::RightTrigger)) << "a resting trigger";

    struct Case {
        SDL_GameControllerButton button;
        PadButton expected;
    };
    const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, PadButton::A},
                          {SDL_CONTROLLER_BUTTON_B, PadButton::B},
                          {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
                          {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
                          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown}};
    // Press and release get a pump each, so each edge is checked in its own frame.
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualButton(j, c.button, 1);
        pump();
        EXPECT_TRUE(in.get_pad_button_down(c.expected)) << pad_button_name(c.expected);
        SDL_JoystickSetVirtualButton(j, c.button, 0);
        pump();
        EXPECT_TRUE(in.get_pad_button_up(c.expected)) << pad_button_name(c.expected);
    }

    // SDL's stick y grows downwards; the game's up is positive
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pump();
    // The tolerance allows for the uneven range of an SDL axis, -32768 to 32767.
    EXPECT_NEAR(in.left_stick().y, 1.0f, 0.01f);
    EXPECT_TRUE(in.get_pad_button(PadButton::StickUp));
    EXPECT_NEAR(in.pad_axis(PadAxis::RightTrigger), 1.0f, 0.01f);
    EXPECT_TRUE(in.get_pad_button(PadButton::RightTrigger));
}

TEST_F(SdlPads, UnpluggingAHeldPadLetsGoAndAnotherCanBePluggedIn) {
    SDL_Joystick* j = plug_in();
    ASSERT_TRUE(j);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    ASSERT_TRUE(in.get_pad_button(PadButton::A));
    ASSERT_TRUE(in.get_pad_button(PadButton::StickLeft));

    // No release is sent for the button or the stick, so the up edges below can only come from the
    // removal handled in this pump.
    unplug(j);
    EXPECT_EQ(pads.open_count(), 0);
    EXPECT_EQ(in.pad_count(), 0);
    EXPECT_TRUE(in.get_pad_button_up(PadButton::A));
    EXPECT_TRUE(in.get_pad_button_up(PadButton::StickLeft));
    EXPECT_FALSE(in.get_pad_button(PadButton::A));
    EXPECT_EQ(in.left_stick(), Vec2(0.0f));

    SDL_Joystick* k = plug_in();
    ASSERT_TRUE(k);
    EXPECT_EQ(pads.open_count(), 1);
    // A press on the second pad must travel the whole way to the game's back key, which shows that
    // the first removal left the event path working.
    SDL_JoystickSetVirtualButton(k, SDL_CONTROLLER_BUTTON_B, 1);
    pump();
    EXPECT_TRUE(in.back_pressed());
}

// Uses an instance id that no open pad has. Button, axis and removal events for it must neither
// create a pad nor press anything.
TEST_F(SdlPads, EventsOfPadsThatAreNotOpenAreIgnored) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 4242;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    // True means that the event is of a pad's kind, not that it changed something. The key event
    // at the end gives false, so a caller can tell whose event it was.
    EXPECT_TRUE(pads.handle(e, in));
    // SDL_Event is a union, so it is cleared before being filled as another kind.
    e = SDL_Event{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 4242;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = 32767;
    pads.handle(e, in);
    e = SDL_Event{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal this field holds the instance id, unlike the added event, where it holds a
    // device index.
    e.cdevice.which = 4242;
    pads.handle(e, in);
    EXPECT_EQ(in.pad_count(), 0);
    EXPECT_FALSE(in.get_pad_button(PadButton::A));
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    EXPECT_FALSE(pads.handle(e, in)) << "not a pad's";
}

TEST_F(SdlPads, LosingTheWindowLetsGoOfWhatThePadsHold) {
    SDL_Joystick* j = plug_in();
    ASSERT_TRUE(j);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    ASSERT_TRUE(in.get_pad_button(PadButton::A));
    // The button is still down on the device, yet the up edge must appear at once, without a pump.
    // Unlike unplugging, this keeps the pad in the count.
    pads.release_all(in);
    EXPECT_TRUE(in.get_pad_button_up(PadButton::A));
    EXPECT_EQ(in.pad_count(), 1) << "still plugged in";
}

// Pad input is turned into pointer presses at the place of a widget. The platform asks the locator
// for the centre by name, so the stick to the left presses at (120, 110) and the d-pad to the
// right at (300, 110).
TEST(PadShortcuts, TheStickAndTheDpadPressTheSteeringWidgetsAsTheArrowKeysDo) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    DesktopPlatform platform;
    // Returning false says that a widget is not on screen; only the two steering widgets exist
    // here.
    platform.set_widget_locator([](const std::string& name, Vec2& centre) {
        if (name != "LeftBtn" && name != "RightBtn") return false;
        centre = name == "LeftBtn" ? Vec2(120, 110) : Vec2(300, 110);
        return true;
    });
    Input input;
    // A push and a let-go of the stick, then a tap of the d-pad within one frame
    input.pad_axis(1, PadAxis::LeftX, -1.0f);
    platform.pump(input);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(input.held_pointers().size(), 1u);
    EXPECT_EQ(input.held_pointers()[0].position, Vec2(120, 110));
    input.begin_frame();
    input.pad_axis(1, PadAxis::LeftX, 0.0f);
    platform.pump(input);
    EXPECT_TRUE(input.held_pointers().empty());
    input.begin_frame();
    input.pad_button(1, PadButton::DpadRight, true);
    input.pad_button(1, PadButton::DpadRight, false);
    platform.pump(input);
    // The d-pad is already up when pump runs, so the tap must be rebuilt from its edges: a down,
    // then an up, in that order. Looking only at what is held would lose it.
    ASSERT_EQ(input.pointer_changes().size(), 2u);
    EXPECT_TRUE(input.pointer_changes()[0].down);
    EXPECT_EQ(input.pointer_changes()[0].position, Vec2(300, 110));
    EXPECT_FALSE(input.pointer_changes()[1].down);
    // Buttons with no shortcut press nothing
    input.begin_frame();
    input.pad_button(1, PadButton::Y, true);
    platform.pump(input);
    EXPECT_TRUE(input.pointer_changes().empty());
    // Balances the SDL_InitSubSystem at the top, as SDL counts the starts of a subsystem.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
} // namespace th
