#include "engine/core/math.h"

#include <cmath>

namespace th {

Quat quat_identity() {
    return Quat(1, 0, 0, 0);
}

Quat quat_from_euler(const Vec3& degrees) {
    // qy * qx * qz written out (scene loading turns thousands of these)
    Vec3 h = glm::radians(degrees) * 0.5f;
    float sx = std::sin(h.x), cx = std::cos(h.x);
    float sy = std::sin(h.y), cy = std::cos(h.y);
    float sz = std::sin(h.z), cz = std::cos(h.z);
    return Quat(cx * cy * cz + sx * sy * sz, sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
                cx * cy * sz - sx * sy * cz);
}

float wrap_degrees_360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod can hand back 360 after the addition for tiny negatives
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vec3 euler_from_quat(const Quat& q_in) {
    Quat q = glm::normalize(q_in);
    // Rotation matrix of q, rows of R = Ry * Rx * Rz
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    float sx = -m[2][1]; // R(1,2) = -sin(x)
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]); // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]); // R(1,0), R(1,1)
    } else {
        // Gimbal lock: put everything into y
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return Vec3(wrap_degrees_360(glm::degrees(x)), wrap_degrees_360(glm::degrees(y)),
                wrap_degrees_360(glm::degrees(z)));
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return quat_identity();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: pick any right axis
        r = glm::cross(Vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

} // namespace th
