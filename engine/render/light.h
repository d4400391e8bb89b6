#pragma once
// A light. The renderer shades with the first enabled directional light on an active object (its forward
// axis is the direction the light travels); point and spot lights are kept for the game to switch on and off.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace th {

template <class T>
class TypeInfo;

class Light : public Behaviour {
public:
    enum Type { Spot = 0, Directional = 1, Point = 2 };
    int type = Directional;
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;  // multiplier on colour
    float range = 10.0f;     // metres, point and spot lights
    float spot_angle = 30.0f;  // degrees
    int shadows = 0;         // accepted, not drawn

    static void describe(TypeInfo<Light>& t);
};

// How the sky and the air look. The renderer uses the first enabled one on an active object (defaults when
// there is none).
class Skybox : public Behaviour {
public:
    Color top_color{0.23f, 0.47f, 0.82f, 1.0f};
    Color horizon_color{0.72f, 0.84f, 0.95f, 1.0f};
    Color ground_color{0.42f, 0.47f, 0.52f, 1.0f};
    float sun_size = 0.04f;  // angular radius of the sun disc, radians; 0: no sun

    static void describe(TypeInfo<Skybox>& t);
};

class RenderSettings : public Behaviour {
public:
    Color ambient_color{0.45f, 0.5f, 0.58f, 1.0f};  // light from the whole sky
    bool fog = true;
    Color fog_color{0.72f, 0.82f, 0.92f, 1.0f};
    float fog_start = 60.0f;   // metres from the camera where fog begins
    float fog_end = 450.0f;    // metres where it is complete

    static void describe(TypeInfo<RenderSettings>& t);
};

}  // namespace th
