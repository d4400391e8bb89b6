#pragma once
// Sets one axis, named 'x', 'y' or 'z', of a tween's target; any other name sets z
#include "engine/tween/tween_service.h"

namespace th {

inline void set_axis(TweenRequest& r, char axis, float value) {
    switch (axis) {
    case 'x': r.x = value; break;
    case 'y': r.y = value; break;
    default: r.z = value; break;
    }
}

} // namespace th
