/*
 * Turns SDL's game controller events into pad calls on Input, with SDL's instance id as the pad
 * number throughout. start() brings up the SDL support, after which handle() opens each announced
 * pad and keeps its handle in open_. Button and axis events go through only for ids in that map,
 * so the input hears of a pad before its presses. An unplug event or stop() takes pads out again
 * and closes their handles.
 */
#include "engine/platform/sdl/sdl_gamepad.h"

#include "engine/log/log.h"

namespace th {

// Sint16 reaches one step further down than up, so each side has its own divisor: -32768 / 32768
// gives -1 and 32767 / 32767 gives 1, both exact, with 0 staying 0.
float pad_axis_value(Sint16 v) {
    return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f;
}

// On false `out` is left unset, so callers must check the result before reading it.
bool pad_button_of(SDL_GameControllerButton button, PadButton& out) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = PadButton::Guide; return true;
    case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = PadButton::LeftStickPress; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = PadButton::RightStickPress; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
    default: return false;
    }
}

// No input is passed here, so held buttons are not let go; call stop() with the input first where
// that matters.
GamepadInput::~GamepadInput() {
    stop();
}

bool GamepadInput::start(std::string& error) {
    // SDL counts subsystem starts, so a repeated call must not add one: stop() gives back only
    // one.
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    started_ = true;
    return true;
}

// The handles are closed before the subsystem quits, since quitting frees any controllers still
// open and would leave these pointers dangling. A second call finds an empty map and a cleared
// flag, and does nothing.
void GamepadInput::stop(Input* input) {
    for (auto& [id, controller] : open_) {
        if (input) input->pad_removed(static_cast<int>(id));
        SDL_GameControllerClose(controller);
    }
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

// Removing and re-adding under the same id resets the pad on the input's side only; the SDL handle
// stays open, so later events still pass the open_ check.
void GamepadInput::release_all(Input& input) {
    for (const auto& entry : open_) {
        input.pad_removed(static_cast<int>(entry.first));
        input.pad_added(static_cast<int>(entry.first));
    }
}

bool GamepadInput::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // `which` is a device index here; the other events name the pad by its instance id
        SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
        if (!controller) {
            log::warning("input", std::string("a game pad was plugged in but cannot be opened: ") + SDL_GetError());
            return true;
        }
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // Opening a pad that is already open returns the same pointer with a raised reference
        // count, so the close only undoes this open and the pointer in open_ stays valid.
        if (open_.count(id)) {
            // Reported twice (present at start and announced): keep the one handle
            SDL_GameControllerClose(controller);
            return true;
        }
        open_[id] = controller;
        input.pad_added(static_cast<int>(id));
        const char* name = SDL_GameControllerName(controller);
        log::debug("input", std::string("game pad connected: ") + (name ? name : "unnamed"));
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = open_.find(e.cdevice.which);
        // A pad that failed to open has no entry, so its removal is consumed without telling the
        // input.
        if (it == open_.end()) return true;
        input.pad_removed(static_cast<int>(it->first));
        SDL_GameControllerClose(it->second);
        open_.erase(it);
        log::debug("input", "game pad disconnected");
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadButton button;
        if (!open_.count(e.cbutton.which)) return true;
        // A button without a PadButton still counts as a pad's event, hence true with nothing
        // passed on.
        if (!pad_button_of(static_cast<SDL_GameControllerButton>(e.cbutton.button), button)) return true;
        input.pad_button(static_cast<int>(e.cbutton.which), button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        if (!open_.count(e.caxis.which)) return true;
        int pad = static_cast<int>(e.caxis.which);
        float v = pad_axis_value(e.caxis.value);
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: input.pad_axis(pad, PadAxis::LeftX, v); break;
        // SDL's stick y grows downwards
        case SDL_CONTROLLER_AXIS_LEFTY: input.pad_axis(pad, PadAxis::LeftY, -v); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: input.pad_axis(pad, PadAxis::RightX, v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: input.pad_axis(pad, PadAxis::RightY, -v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: input.pad_axis(pad, PadAxis::LeftTrigger, v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: input.pad_axis(pad, PadAxis::RightTrigger, v); break;
        default: break;
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMAPPED: return true;
    default: return false;
    }
}

} // namespace th
