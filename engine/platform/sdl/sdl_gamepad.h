#pragma once
// Game pads through SDL's game controller API, into th::Input: buttons by their place on a standard pad, sticks
// with up positive, triggers 0..1. Pads come and go while the game runs: each is opened when SDL reports it
// (also the ones present at start) and closed when it is unplugged, and whatever it held is let go then, so
// nothing stays pressed. Needs no video: tests attach SDL's virtual pads.
#include <map>
#include <string>

#include <SDL.h>

#include "engine/input/input.h"

namespace th {

// An SDL axis value as the input takes it: -1..1 (triggers 0..1), before the sticks' y is turned upwards
float pad_axis_value(Sint16 value);
// The pad button for an SDL controller button; false for ones the game has none for
bool pad_button_of(SDL_GameControllerButton button, PadButton& out);

class GamepadInput {
public:
    GamepadInput() = default;
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    // Starts SDL's game controller support; false with SDL's reason (the game then runs without pads).
    // Pads already plugged in arrive as added events.
    bool start(std::string& error);
    // Closes every pad, letting go of what they held in `input` when given, and stops the support
    void stop(Input* input = nullptr);

    // Feeds one event; true when it was a pad's
    bool handle(const SDL_Event& event, Input& input);
    // Lets go of everything every pad holds, as when the window loses the keyboard (pads then send nothing)
    void release_all(Input& input);

    int open_count() const { return static_cast<int>(open_.size()); }

private:
    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
};

} // namespace th
