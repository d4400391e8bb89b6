/*
 * Turns a frame's input into ScriptActions for sink_, using the state Input ended up with as well
 * as the SDL events. DesktopPlatform::pump() calls before() to snapshot pointers and pads, lets an
 * event act on the input, then calls after() to emit what came of it; after_events() picks up the
 * presses made once the events are through. pads_ holds the pads announced as added, and button
 * and axis events from other pads are dropped.
 */
#include "engine/platform/sdl/input_recording.h"

#include <algorithm>

#include "engine/platform/sdl/sdl_gamepad.h"

namespace th {

void InputRecording::emit(ScriptAction::Kind kind, int number, Vec2 at) {
    ScriptAction a;
    a.kind = kind;
    a.number = number;
    a.x = at.x;
    a.y = at.y;
    sink_(a);
}

// The pad id goes in number, the button or axis name in target and the axis value in x.
void InputRecording::emit_pad(ScriptAction::Kind kind, int pad, std::string name, float value) {
    ScriptAction a;
    a.kind = kind;
    a.number = pad;
    a.target = std::move(name);
    a.x = value;
    sink_(a);
}

bool InputRecording::pad_open(int pad) const {
    return std::find(pads_.begin(), pads_.end(), pad) != pads_.end();
}

// changes_ serves as an index: with 2 pointer changes before an event and 3 after it,
// emit_pointer_changes() emits the one at index 2. It then moves changes_ on, so nothing goes out
// twice.
void InputRecording::before(const Input& input) {
    changes_ = input.pointer_changes().size();
    held_ = input.held_pointers();
    pad_count_ = input.pad_count();
}

void InputRecording::emit_pointer_changes(const Input& input) {
    // Presses and releases, whoever made them: the mouse's left button, fingers, shortcuts, a lost focus
    const auto& changes = input.pointer_changes();
    for (std::size_t i = changes_; i < changes.size(); ++i) {
        emit(changes[i].down ? ScriptAction::Kind::PointerDown : ScriptAction::Kind::PointerUp, changes[i].id,
             changes[i].position);
    }
    changes_ = changes.size();
}

void InputRecording::after_events(const Input& input) {
    emit_pointer_changes(input);
}

void InputRecording::after(const SDL_Event& e, const EventTranslator& events, const Input& input) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // The same keys the translator hands on: named ones, without the repeats of a held key
        std::string name = e.key.repeat ? std::string() : key_name(e.key.keysym.sym);
        if (!name.empty()) {
            ScriptAction a;
            a.kind = e.type == SDL_KEYDOWN ? ScriptAction::Kind::KeyDown : ScriptAction::Kind::KeyUp;
            a.target = std::move(name);
            sink_(a);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The left button is left out because it arrives as a pointer change below. Right is
        // recorded as 1 and middle as 2.
        if (e.button.which != SDL_TOUCH_MOUSEID &&
            (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE)) {
            emit(e.type == SDL_MOUSEBUTTONDOWN ? ScriptAction::Kind::MouseDown : ScriptAction::Kind::MouseUp,
                 e.button.button == SDL_BUTTON_RIGHT ? 1 : 2);
        }
        break;
    case SDL_TEXTINPUT: {
        ScriptAction a;
        a.kind = ScriptAction::Kind::Text;
        a.target = e.text.text;
        if (!a.target.empty()) sink_(a);
        break;
    }
    // Game pads, as GamepadInput hands them on: only pads it opened, buttons it has names for, raw axis values
    // with the sticks' y turned upwards
    case SDL_CONTROLLERDEVICEADDED: {
        // SDL puts a device index in the added event but an instance id in the other pad events,
        // so the index is converted first.
        int id = static_cast<int>(SDL_JoystickGetDeviceInstanceID(e.cdevice.which));
        // A pad count above the snapshot shows that the pad was really opened during this event.
        if (input.pad_count() > pad_count_ && !pad_open(id)) {
            pads_.push_back(id);
            emit_pad(ScriptAction::Kind::PadAdded, id);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        int id = static_cast<int>(e.cdevice.which);
        if (pad_open(id)) {
            std::erase(pads_, id);
            emit_pad(ScriptAction::Kind::PadRemoved, id);
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadButton button;
        int id = static_cast<int>(e.cbutton.which);
        if (pad_open(id) && pad_button_of(static_cast<SDL_GameControllerButton>(e.cbutton.button), button)) {
            emit_pad(e.type == SDL_CONTROLLERBUTTONDOWN ? ScriptAction::Kind::PadDown : ScriptAction::Kind::PadUp, id,
                     pad_button_name(button));
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        int id = static_cast<int>(e.caxis.which);
        // The range check keeps the axis a valid index into k_pad_axis_names.
        if (!pad_open(id) || e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) break;
        float v = pad_axis_value(e.caxis.value);
        // SDL's axes come in PadAxis order
        bool y = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY;
        emit_pad(ScriptAction::Kind::PadAxis, id, k_pad_axis_names[e.caxis.axis], y ? -v : v);
        break;
    }
    case SDL_WINDOWEVENT:
        // Losing the window lets go of everything the pads hold, as if each were unplugged and plugged back in
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // A sorted copy makes the actions come out by ascending id; pads_ itself is unchanged,
            // as the pads stay open.
            std::vector<int> ids = pads_;
            std::sort(ids.begin(), ids.end());
            for (int id : ids) {
                emit_pad(ScriptAction::Kind::PadRemoved, id);
                emit_pad(ScriptAction::Kind::PadAdded, id);
            }
        }
        break;
    default: break;
    }
    // Comes after the switch so that a key action precedes the shortcut press it caused.
    emit_pointer_changes(input);
    if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID) {
        // The mouse moves pointer 0 whether or not its button is down
        emit(ScriptAction::Kind::PointerMove, 0,
             events.to_logical(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
    } else if (e.type == SDL_FINGERMOTION) {
        // Comparing the held pointers with the snapshot finds the finger that moved, say from
        // (100, 50) to (104, 50). A pointer missing from the snapshot is skipped, since its press
        // already carries a position.
        for (const Input::Pointer& p : input.held_pointers()) {
            auto was = std::find_if(held_.begin(), held_.end(), [&](const Input::Pointer& h) { return h.id == p.id; });
            if (was != held_.end() && (was->position.x != p.position.x || was->position.y != p.position.y)) {
                emit(ScriptAction::Kind::PointerMove, p.id, p.position);
            }
        }
    }
}

} // namespace th
