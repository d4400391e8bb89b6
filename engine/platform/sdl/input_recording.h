#pragma once
// What each pumped event handed to the game's input, as script actions for `tidehaul --record`: keys, pointer
// presses, moves and releases (the mouse's, each finger's, and the presses a keyboard shortcut makes on its widget),
// the other mouse buttons, typed text, and game pads as sdl_gamepad.h hands them on (pads coming and going,
// buttons, raw stick and trigger values). It records the input the game was given, not what the game did with it,
// so a replay feeds the same calls in the same order on the same frame.
#include <functional>
#include <vector>

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/runtime/script.h"

namespace th {

class InputRecording {
public:
    using Sink = std::function<void(const ScriptAction&)>;
    explicit InputRecording(Sink sink) : sink_(std::move(sink)) {}

    // Around the handling of one event: what the input looked like before, then what the event added (the pump
    // also calls before() once ahead of its events, for after_events())
    void before(const Input& input);
    void after(const SDL_Event& event, const EventTranslator& events, const Input& input);
    // Once the events are handled: presses and releases the pump made after them (shortcuts of held buttons)
    void after_events(const Input& input);

private:
    void emit(ScriptAction::Kind kind, int number = 0, Vec2 at = Vec2(0.0f));
    void emit_pointer_changes(const Input& input);
    void emit_pad(ScriptAction::Kind kind, int pad, std::string name = {}, float value = 0);
    bool pad_open(int pad) const;

    Sink sink_;
    std::size_t changes_ = 0;
    std::vector<Input::Pointer> held_;
    int pad_count_ = 0;
    std::vector<int> pads_; // the pads the input was given, by id
};

} // namespace th
