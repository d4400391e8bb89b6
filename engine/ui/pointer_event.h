#pragma once
// What a behaviour's on_pointer_down / on_pointer_up hooks receive. The UI system sends a press to the
// top-most raycast target under the pointer and the release to the same object.
#include "engine/core/math.h"

namespace th {

class SceneObject;

struct PointerEvent {
    int pointer_id = 0;        // finger id; the mouse is 0
    Vec2 position{0.0f};       // logical screen pixels, origin bottom-left
    Vec2 press_position{0.0f}; // where this pointer went down
    // On release: the pointer is still over the pressed object (a click); on press always true
    bool over = true;
    SceneObject* hit = nullptr; // the raycast target under the pointer (may be a child of the receiver)
};

} // namespace th
