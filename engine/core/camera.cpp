/*
 * Converts between world space and screen pixels for a camera, using one screen size shared by the
 * whole program. The view and projection matrices are rebuilt from the current fields and
 * transform on each call, so nothing goes stale when either changes. Picking inverts the same two
 * matrices that projecting uses, which keeps the two directions consistent.
 */
#include "engine/core/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace th {
namespace {
Vec2 g_screen{1280.0f, 720.0f};
}

Vec2 screen_size() {
    return g_screen;
}
void set_screen_size(Vec2 size) {
    g_screen = size;
}

void Camera::describe(TypeInfo<Camera>& t) {
    t.field("field_of_view", &Camera::field_of_view)
        .field("near_clip", &Camera::near_clip)
        .field("far_clip", &Camera::far_clip)
        .field("depth", &Camera::depth)
        .field("clear_flags", &Camera::clear_flags)
        .field("background", &Camera::background)
        .field("orthographic", &Camera::orthographic)
        .field("orthographic_size", &Camera::orthographic_size)
        .field("viewport", &Camera::viewport)
        .field("draws_ui", &Camera::draws_ui)
        .field("draws_world", &Camera::draws_world);
}

// The viewport holds left, bottom, width and height as fractions of the screen. Half the width of
// 1280 x 720 gives 640 / 720 = 0.89. A zero height returns 1 instead of dividing by zero.
float Camera::aspect() const {
    Vec2 s = screen_size();
    float w = s.x * viewport.z;
    float h = s.y * viewport.w;
    return h > 0 ? w / h : 1.0f;
}

Mat4 Camera::view_matrix() const {
    const Transform& t = transform();
    // Scale is left out on purpose of the matrix, so a scaled object does not distort its camera's
    // view.
    Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

Mat4 Camera::projection_matrix() const {
    if (orthographic) {
        // orthographic_size is half the visible height: 5 at 16:9 shows 10 units by about 17.8.
        float h = orthographic_size;
        float w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, near_clip, far_clip);
    }
    return glm::perspectiveLH_NO(glm::radians(field_of_view), aspect(), near_clip, far_clip);
}

Ray Camera::screen_point_to_ray(const Vec2& screen) const {
    Vec2 s = screen_size();
    float vx = s.x * viewport.x, vy = s.y * viewport.y, vw = s.x * viewport.z, vh = s.y * viewport.w;
    Vec2 ndc{(screen.x - vx) / vw * 2.0f - 1.0f, (screen.y - vy) / vh * 2.0f - 1.0f};
    Mat4 inv = glm::inverse(projection_matrix() * view_matrix());
    // Depth runs from -1 at the near plane to 1 at the far plane, matching the NO projections
    // above. The ray therefore starts on the near plane, not at the camera.
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
    return Ray{pa, glm::normalize(pb - pa)};
}

Vec3 Camera::screen_to_world_point(const Vec3& screen) const {
    Ray r = screen_point_to_ray(Vec2(screen));
    // The origin already lies near_clip ahead of the camera, so that part of the depth is taken
    // off.
    if (orthographic) return r.origin + r.direction * (screen.z - near_clip);
    // z is the distance along the camera's forward axis
    float along = glm::dot(r.direction, transform().forward());
    // A slanted ray must run further to reach the same depth: with along = 0.8, a z of 10 needs
    // 12.5 units.
    return transform().position() + r.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

Vec3 Camera::world_to_screen_point(const Vec3& world) const {
    Vec4 clip = projection_matrix() * view_matrix() * Vec4(world, 1.0f);
    Vec2 s = screen_size();
    Vec3 ndc = clip.w != 0 ? Vec3(clip) / clip.w : Vec3(clip);
    // Used as z instead of the projected depth, so the result can go back into
    // screen_to_world_point(). It is negative behind the camera, where a perspective x and y come
    // out mirrored.
    float dist = glm::dot(world - transform().position(), transform().forward());
    return Vec3((ndc.x * 0.5f + 0.5f) * s.x * viewport.z + s.x * viewport.x,
                (ndc.y * 0.5f + 0.5f) * s.y * viewport.w + s.y * viewport.y, dist);
}

} // namespace th
