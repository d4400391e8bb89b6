#pragma once
// A light. The renderer shades with the first enabled directional light on an active object (its forward
// axis is the direction the light travels); point and spot lights are kept for the game to switch on and off.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace th {

template <class T> class TypeInfo;

class Light : public Behaviour {
public:
    enum Type { Spot = 0, Directional = 1, Point = 2 };
    int type = Directional;                // 0 spot, 1 directional, 2 point; default 1
    Color color{1.0f, 0.96f, 0.88f, 1.0f}; // default warm white
    float intensity = 1.0f;                // multiplier on colour; default 1
    float range = 10.0f;                   // metres, point and spot lights; default 10
    float spot_angle = 30.0f;              // degrees; default 30
    int shadows = 0;                       // accepted, not drawn; default 0

    static void describe(TypeInfo<Light>& t);
};

// How the sky and the air look. The renderer uses the first enabled one on an active object (defaults when
// there is none).
class Skybox : public Behaviour {
public:
    Color top_color{0.23f, 0.47f, 0.82f, 1.0f};     // straight up; default deep blue
    Color horizon_color{0.72f, 0.84f, 0.95f, 1.0f}; // default pale blue (also the fog colour without settings)
    Color ground_color{0.42f, 0.47f, 0.52f, 1.0f};  // below the horizon; default grey
    float sun_size = 0.04f;                         // angular radius of the sun disc, radians; 0: no sun; default 0.04

    static void describe(TypeInfo<Skybox>& t);
};

class RenderSettings : public Behaviour {
public:
    Color ambient_color{0.45f, 0.5f, 0.58f, 1.0f}; // light from the whole sky; default blue-grey
    bool fog = true;                               // default on
    Color fog_color{0.72f, 0.82f, 0.92f, 1.0f};    // default pale blue
    float fog_start = 60.0f;                       // metres from the camera where fog begins; default 60
    float fog_end = 450.0f;                        // metres where it is complete; default 450

    static void describe(TypeInfo<RenderSettings>& t);
};

} // namespace th
