// What the desktop pump records of each event: the input calls the game was given, as script lines. Built events,
// no video.
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/sdl/input_recording.h"
#include "engine/platform/sdl/sdl_gamepad.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/script_runner.h"

#include "tests/support/sdl_events.h"

namespace th {
namespace {

using test::finger;
using test::key;

SDL_Event button(Uint8 which, bool down, int x, int y) {
    return test::mouse_button(x, y, down, which);
}

SDL_Event motion(int x, int y) {
    return test::mouse_motion(x, y);
}

TEST(InputRecording, RecordsTheInputEachEventGaveTheGame) {
    EventTranslator events;
    // A window of half the logical size: window pixels are two logical units
    events.set_window_size(Vec2(640, 360));
    Input input;
    std::vector<std::string> lines;
    InputRecording recording([&](const ScriptAction& a) { lines.push_back(format_action(a)); });
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "a b");
    const SDL_Event stream[] = {
        key(SDLK_UP, true),
        key(SDLK_UP, true, true), // a repeat: the game sees none
        key(SDLK_CAPSLOCK, true), // no name: the game sees none
        key(SDLK_UP, false),
        button(SDL_BUTTON_LEFT, true, 100, 60),
        motion(110, 50),
        button(SDL_BUTTON_LEFT, true, 110, 50), // a second press of a held button: the game sees none
        button(SDL_BUTTON_LEFT, false, 120, 40),
        motion(130, 30), // hovering still moves the mouse pointer
        button(SDL_BUTTON_RIGHT, true, 0, 0),
        button(SDL_BUTTON_RIGHT, false, 0, 0),
        finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f),
        finger(SDL_FINGERMOTION, 77, 0.25f, 0.5f),
        finger(SDL_FINGERMOTION, 78, 0.75f, 0.5f), // a finger that never went down
        finger(SDL_FINGERUP, 77, 0.25f, 0.75f),
        text,
    };
    for (const SDL_Event& e : stream) {
        recording.before(input);
        events.handle(e, input);
        recording.after(e, events, input);
    }
    const std::vector<std::string> expected = {
        "keydown up",
        "keyup up",
        "pointerdown 0 200 600",
        "pointermove 0 220 620",
        "pointerup 0 240 640",
        "pointermove 0 260 660",
        "mousedown 1",
        "mouseup 1",
        "pointerdown 1 640 360",
        "pointermove 1 320 360",
        "pointerup 1 320 180",
        "text a%20b",
    };
    EXPECT_EQ(lines, expected);
}

TEST(InputRecording, PressesMadeAfterTheEventsAreRecordedToo) {
    EventTranslator events;
    Input input;
    std::vector<std::string> lines;
    InputRecording recording([&](const ScriptAction& a) { lines.push_back(format_action(a)); });
    for (int frame = 0; frame < 2; ++frame) {
        input.begin_frame();
        recording.before(input);
        // Frame 0 has an event, frame 1 none; on both the pump presses a widget afterwards, as a held shortcut does
        if (frame == 0) {
            SDL_Event e = key(SDLK_a, true);
            recording.before(input);
            events.handle(e, input);
            recording.after(e, events, input);
        }
        input.pointer_event(100 + frame, Vec2(10.0f, 20.0f), frame == 0);
        recording.after_events(input);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"keydown a", "pointerdown 100 10 20", "pointerup 101 10 20"}));
}

// What the game reads of the pads on a frame
struct PadState {
    int pads = 0;
    std::vector<bool> held, down, up;
    std::vector<float> axes;
    bool operator==(const PadState&) const = default;
};

PadState pad_state(const Input& in) {
    PadState s;
    s.pads = in.pad_count();
    for (std::size_t i = 0; i < kPadButtonCount; ++i) {
        auto b = static_cast<PadButton>(i);
        s.held.push_back(in.get_pad_button(b));
        s.down.push_back(in.get_pad_button_down(b));
        s.up.push_back(in.get_pad_button_up(b));
    }
    for (std::size_t i = 0; i < kPadAxisCount; ++i)
        s.axes.push_back(in.pad_axis(static_cast<PadAxis>(i)));
    return s;
}

// A virtual pad is plugged in, pressed, pushed, the window loses the keyboard, and it is unplugged while held; the
// recorded lines replayed through the script runner give the game the same pad state on every frame
TEST(InputRecording, GamePadsReplayToTheSameStateEachFrame) {
    GamepadInput pads;
    std::string error;
    ASSERT_TRUE(pads.start(error)) << error;
    EventTranslator events;
    Input live;
    std::string text;
    InputRecording recording([&](const ScriptAction& a) { text += format_action(a) + "\n"; });
    std::vector<PadState> seen;
    // One frame of the pump: every event through the translator, the pads and the recording
    auto frame = [&](bool lose_focus = false) {
        live.begin_frame();
        recording.before(live);
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            recording.before(live);
            events.handle(e, live);
            pads.handle(e, live);
            recording.after(e, events, live);
        }
        if (lose_focus) {
            SDL_Event focus{};
            focus.type = SDL_WINDOWEVENT;
            focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            recording.before(live);
            pads.release_all(live);
            recording.after(focus, events, live);
        }
        recording.after_events(live);
        text += "frame 0.02\n";
        seen.push_back(pad_state(live));
    };
    int index = test::attach_virtual_pad();
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    ASSERT_TRUE(j);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    frame();
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, -20000);
    frame();
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, 1);
    frame(true);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_B, 1);
    frame();
    SDL_JoystickID id = SDL_JoystickInstanceID(j);
    SDL_JoystickClose(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    frame();
    pads.stop(&live);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].pads, 1);
    EXPECT_TRUE(seen[1].held[static_cast<std::size_t>(PadButton::A)]);
    EXPECT_EQ(seen[4].pads, 0);
    const std::string id_text = std::to_string(id);
    EXPECT_NE(text.find("padadded " + id_text + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("paddown " + id_text + " a\n"), std::string::npos) << text;
    EXPECT_NE(text.find("padaxis " + id_text + " lefty 0.6103"), std::string::npos) << text;
    EXPECT_NE(text.find("padremoved " + id_text + "\n"), std::string::npos) << text;

    auto script = parse_script(text, "pads.txt", error);
    ASSERT_TRUE(script) << error << "\n" << text;
    EngineConfig config;
    config.prefs = make_memory_store();
    Engine engine(std::move(config));
    ScriptRunner runner(engine, *script);
    for (std::size_t f = 0; f < seen.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        engine.input().begin_frame();
        ASSERT_TRUE(runner.feed(error)) << error;
        EXPECT_TRUE(pad_state(engine.input()) == seen[f]);
        engine.frame(*runner.frame_time());
    }
    EXPECT_TRUE(runner.finished());
}

} // namespace
} // namespace th
