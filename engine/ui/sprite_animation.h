#pragma once
// The 2D toolkit's sprite animation: steps the sprite id of the sprite on the same object through `frames`.
#include <vector>

#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class SpriteAnimation : public Behaviour {
public:
    std::vector<int> frames;         // sprite ids in the sprite's collection
    float fps = 12.0f;               // frames per second; default 12
    bool loop = true;                // default true; otherwise it stops on the last frame
    bool play_automatically = false; // starts when the object becomes active; default false
    bool ignore_time_scale = false;  // runs on unscaled time (menus at time scale 0); default false

    // Starts from the first frame; while already playing it carries on
    void play();
    // Stops and stays on the current frame
    void stop();
    bool playing() const { return playing_; }
    int current_frame() const { return frame_; }

    void on_enable() override;
    void update() override;

    static void describe(TypeInfo<SpriteAnimation>& t);

private:
    void show_frame();

    bool playing_ = false;
    float time_ = 0.0f;
    int frame_ = 0;
    bool reported_missing_ = false;
};

} // namespace th
