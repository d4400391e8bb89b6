#pragma once
// A rigid body: the physics world moves its object (dynamic), or the object's transform moves it
// (kinematic). Its shape is every collider on its object and on children that have no body of their own.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace th {

template <class T> class TypeInfo;

namespace physics_detail {
struct BodyState;
}

enum class ForceMode {
    Force,          // newtons, spread over the next step
    Acceleration,   // m/s², spread over the next step, whatever the mass
    Impulse,        // newton-seconds, at once
    VelocityChange, // m/s, at once, whatever the mass
};

// Freeze flags for Rigidbody::set_constraints (world axes)
namespace constraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2;
constexpr int FreezePositionY = 4;
constexpr int FreezePositionZ = 8;
constexpr int FreezeRotationX = 16;
constexpr int FreezeRotationY = 32;
constexpr int FreezeRotationZ = 64;
constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
} // namespace constraints

class Rigidbody : public Behaviour {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // Kilograms, > 0; default 1
    float mass() const { return mass_; }
    void set_mass(float mass);
    // Linear air resistance, 1/s; default 0
    float drag() const { return drag_; }
    void set_drag(float drag);
    // Rotational resistance, 1/s; default 0.05
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float drag);
    // Default true
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    // Kinematic bodies follow their transform and push dynamic ones; forces don't move them. Default false.
    bool is_kinematic() const { return is_kinematic_; }
    void set_kinematic(bool on);
    // constraints:: flags; default None
    int constraints() const { return constraints_; }
    void set_constraints(int flags);
    // Spin limit, rad/s; default 7
    float max_angular_velocity() const { return max_angular_velocity_; }
    void set_max_angular_velocity(float limit);

    // m/s, world space
    Vec3 velocity() const;
    void set_velocity(Vec3 v);
    // rad/s about world axes
    Vec3 angular_velocity() const;
    void set_angular_velocity(Vec3 w);
    Vec3 velocity_at_point(const Vec3& world_point) const;

    // Forces act on dynamic bodies only; a sleeping body wakes up. Force and acceleration apply over the
    // next physics step (added again each step for a steady push).
    void add_force(const Vec3& force, ForceMode mode = ForceMode::Force);
    void add_relative_force(const Vec3& local_force, ForceMode mode = ForceMode::Force);
    void add_force_at_position(const Vec3& force, const Vec3& world_point, ForceMode mode = ForceMode::Force);
    void add_torque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void add_relative_torque(const Vec3& local_torque, ForceMode mode = ForceMode::Force);

    bool is_sleeping() const;
    void sleep();
    void wake_up();

    // Kinematic: where the body goes during the next step (its transform follows after the step).
    // Dynamic: places the body there at once.
    void move_position(const Vec3& position);
    void move_rotation(const Quat& rotation);

    // The body's pose in the simulation (its object's pose after the last step)
    Vec3 position() const;
    Quat rotation() const;
    // Simulating right now (enabled, object active, physics world running)
    bool in_simulation() const;

    void on_enable() override;
    void on_disable() override;

    static void describe(TypeInfo<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorld::Impl;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    bool use_gravity_ = true;
    bool is_kinematic_ = false;
    int constraints_ = constraints::None;
    float max_angular_velocity_ = 7.0f;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::BodyState* state_ = nullptr;
};

} // namespace th
