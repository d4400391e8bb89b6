// What the desktop pump records of each event: the input calls the game was given, as script lines. Built events,
// no video.
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/sdl/input_recording.h"
#include "engine/platform/sdl/sdl_input.h"

namespace th {
namespace {

SDL_Event key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event button(Uint8 which, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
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

} // namespace
} // namespace th
