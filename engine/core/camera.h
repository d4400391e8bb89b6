#pragma once
// A camera: the renderer draws every enabled camera on an active object, lowest depth first.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace th {

template <class T> class TypeInfo;

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

// Logical screen in pixels; the desktop app keeps it at the window size
Vec2 screen_size();
void set_screen_size(Vec2 size);

class Camera : public Behaviour {
public:
    enum ClearFlags { Skybox = 1, SolidColor = 2, DepthOnly = 3, Nothing = 4 };

    float field_of_view = 60.0f; // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    float depth = 0.0f; // drawing order: lower first
    int clear_flags = Skybox;
    Color background{0.19f, 0.3f, 0.47f, 1.0f};
    bool orthographic = false;
    float orthographic_size = 5.0f; // half height in world units
    Vec4 viewport{0, 0, 1, 1};      // x, y, width, height as fractions of the screen
    bool draws_ui = false;          // the overlay camera that draws the screen-space UI
    bool draws_world = true;

    // Effects that redraw the finished image (the clay effect): called with the source and a target
    struct ImageEffect {
        Behaviour* owner;
        std::function<void(void* source, void* destination)> apply;
    };
    std::vector<ImageEffect> image_effects;

    float aspect() const;
    Mat4 view_matrix() const;
    Mat4 projection_matrix() const;
    // Screen points are pixels from the bottom-left corner; z is the distance from the camera
    Ray screen_point_to_ray(const Vec2& screen) const;
    Vec3 screen_to_world_point(const Vec3& screen) const;
    Vec3 world_to_screen_point(const Vec3& world) const;

    static void describe(TypeInfo<Camera>& t);
};

} // namespace th
