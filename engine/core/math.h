#pragma once
// Vector maths for the engine and the game.
// The world is left-handed like the game's data: +X right, +Y up, +Z forward. Rotations are quaternions;
// Euler angles are degrees, applied Z, then X, then Y, and read back in [0, 360).
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace th {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

Quat quat_from_euler(const Vec3& degrees);
// Degrees in [0, 360) per axis
Vec3 euler_from_quat(const Quat& q);
Quat quat_identity();
Quat look_rotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
float wrap_degrees_360(float degrees);

constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kRight{1, 0, 0};
constexpr Vec3 kUp{0, 1, 0};

} // namespace th
