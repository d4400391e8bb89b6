#pragma once
// Inside engine_physics only: the Bullet side of the physics world. Nothing outside this target includes it.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace th::physics_detail {

// Broadphase groups. Static colliders never pair with each other, kinematic solids ignore static solids and
// each other, and a static trigger never pairs with a static solid, so resting scenery costs nothing.
enum Group : int {
    kStaticSolid = 1 << 0,
    kStaticTrigger = 1 << 1,
    kDynamicSolid = 1 << 2,
    kDynamicTrigger = 1 << 3,
    kKinematicSolid = 1 << 4,
    kKinematicTrigger = 1 << 5,
};
constexpr int kAllGroups = (1 << 6) - 1;
// Solver passes over the contacts each step
constexpr int kSolverIterations = 4;
int mask_for(int group);

inline btVector3 bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 th_vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat th_quat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform bt_pose(const Vec3& p, const Quat& q) {
    return btTransform(bt(q), bt(p));
}

struct BodyState;
struct ColliderState;

// Where a Bullet object's user pointer leads: a collider's own object (static colliders, triggers of bodies),
// or a body's rigid body (its solid colliders)
struct ObjectLink {
    ColliderState* collider = nullptr;
    BodyState* body = nullptr;
};

struct ColliderState {
    Collider* collider = nullptr;
    Transform* transform = nullptr; // the collider's object's, cached: read for every static each step
    uint32_t id = 0;
    size_t index = 0; // in Impl::colliders
    BodyState* owner = nullptr;
    bool attached = false; // shape built and taking part
    bool trigger = false;  // as built
    bool on_child = false; // a body part on another object than the body's
    bool dirty = false;    // listed for the next flush
    std::shared_ptr<const MeshData> mesh;
    std::unique_ptr<btStridingMeshInterface> mesh_interface;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object; // null for the solid parts of a body
    ObjectLink link;
    btTransform local = btTransform::getIdentity(); // pose relative to the owner body
    Mat4 seen{0.0f};                                // static colliders with a parent: the world matrix at the last sync
    Vec3 scale{1};                                  // lossy scale the shape was built with
    int static_slot = -1;                           // in Impl::statics
    bool reported_error = false;
    bool warned_hull = false;
};

struct BodyState {
    Rigidbody* body = nullptr;
    Transform* transform = nullptr;
    uint32_t id = 0;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderState*> solids;   // in compound order
    std::vector<ColliderState*> triggers; // own objects that follow the body
    ObjectLink link;
    bool in_world = false;
    bool dirty = false;     // shape to rebuild at the next flush
    bool kinematic = false; // as built
    bool has_solid = false;
    bool was_active = false; // awake when the current step began
    bool has_parts_on_children = false;
    Vec3 seen_position{0}; // the transform's pose after our last write or read
    Quat seen_rotation{1, 0, 0, 0};
    bool has_target = false; // move_position / move_rotation pending (kinematic)
    Vec3 target_position{0};
    Quat target_rotation{1, 0, 0, 0};
    Vec3 pre_step_velocity{0};
    float damping_for_dt = -1.0f;
    size_t index = 0; // in Impl::bodies
    bool dying = false;
};

enum class EventType : uint8_t { Enter, Stay, Exit };
enum class PairKind : uint8_t { Trigger, Collision };

struct Pair {
    uint64_t key = 0;
    Collider* a = nullptr; // lower id
    Collider* b = nullptr;
    PairKind kind = PairKind::Collision;
};

// One touching pair found in a step, with its contacts (oriented from b towards a)
struct RawContact {
    Vec3 on_a{0};
    Vec3 on_b{0};
    Vec3 normal{0};
    float distance = 0.0f;
};
struct Record {
    uint64_t key = 0;
    uint32_t order = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    PairKind kind = PairKind::Collision;
    uint32_t contact_begin = 0;
    uint32_t contact_count = 0;
};

struct Event {
    EventType type = EventType::Enter;
    PairKind kind = PairKind::Collision;
    bool cancelled = false;
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    uint32_t record_begin = 0; // into Impl::records, for contacts
    uint32_t record_end = 0;
    uint32_t step = 0; // the step whose records these are
};

class FilterCallback : public btOverlapFilterCallback {
public:
    explicit FilterCallback(PhysicsWorld::Impl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    PhysicsWorld::Impl& impl_;
};

uint64_t pair_key(uint32_t a, uint32_t b);
// The collider a Bullet object (and, for a compound body, its child shape `index`) stands for; null for none
Collider* resolve(const ObjectLink* link, int index);
// "'Path/To/Object' (TypeName)" for messages
std::string where(const Component& c);

} // namespace th::physics_detail

namespace th {

struct PhysicsWorld::Impl {
    using ColliderState = physics_detail::ColliderState;
    using BodyState = physics_detail::BodyState;

    // Static colliders, checked every step for a moved transform. Kept flat, with the pose last seen, so the
    // check reads one number of one transform per collider: its change count. Only a changed count compares the
    // pose: root objects their local values, objects with a parent their world matrix, which moves with any
    // parent.
    struct StaticSlot {
        const Transform* transform;
        ColliderState* state;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        int awake_steps;       // a moved static collider stays awake this many more steps
        uint32_t seen_changes; // the transform's change count at the last look; unchanged means not moved
    };

    Impl();
    ~Impl();

    // -- Component entry points --------------------------------------------------------------------
    void collider_enabled(Collider& c, PhysicsWorld& owner);
    void collider_disabled(Collider& c);
    void collider_changed(Collider& c);
    void forget_collider(Collider& c);
    void body_enabled(Rigidbody& r, PhysicsWorld& owner);
    void body_disabled(Rigidbody& r);

    // -- Building ----------------------------------------------------------------------------------------
    void flush();
    void mark_dirty(ColliderState& cs);
    void mark_dirty(BodyState& b);
    void detach(ColliderState& cs);
    void attach(ColliderState& cs, BodyState* owner);
    bool build_shape(ColliderState& cs, bool on_body);
    void rebuild_body(BodyState& b);
    void apply_mass(BodyState& b);
    void apply_damping(BodyState& b, float dt);
    BodyState* find_owner(Collider& c) const;
    void destroy_body(BodyState& b);
    void add_part_object(ColliderState& cs);
    btTransform collider_world_pose(const Collider& c) const;
    void place_parts(BodyState& b, const btTransform& body_pose);
    void refresh_child_parts(BodyState& b);

    // -- Stepping ----------------------------------------------------------------------------------------
    void sync_poses();
    static void remember_static_pose(StaticSlot& slot);
    static bool static_moved(const StaticSlot& slot);
    void write_back();
    void limit_spin(BodyState& b);
    void collect();
    void deliver(const physics_detail::Event& e);
    void end_contacts(ColliderState& cs, bool deliver_now);
    void queue_exit(const physics_detail::Pair& p, bool deliver_now);
    bool ignored(uint32_t a, uint32_t b) const;
    void collider_ids(const physics_detail::ObjectLink& link, std::vector<uint32_t>& out) const;

    btDefaultCollisionConfiguration config;
    // Spheres against boxes by their closest point rather than the general convex test (crates, barrels and
    // balls on the ground and against buildings); registered for both orders
    btSphereBoxCollisionAlgorithm::CreateFunc sphere_box;
    btSphereBoxCollisionAlgorithm::CreateFunc box_sphere;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    physics_detail::FilterCallback filter{*this};
    Vec3 gravity{0.0f, -9.81f, 0.0f};

    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<StaticSlot> statics;
    std::vector<ColliderState*> dirty_colliders;
    std::vector<BodyState*> dirty_bodies;
    uint32_t next_id = 0;

    std::vector<physics_detail::Pair> pairs; // touching after the last step, by key
    std::vector<physics_detail::Pair> next_pairs;
    std::vector<physics_detail::Record> records; // found in the last step, by key
    std::vector<physics_detail::RawContact> contacts;
    std::vector<physics_detail::Event> queue; // waiting for dispatch, in order
    size_t dispatch_pos = 0;
    bool dispatching = false;
    int deliver_depth = 0;
    uint32_t step_count = 0;
    std::unordered_set<uint64_t> ignores;

    PhysicsWorld* self = nullptr;

    // Scratch, reused every step; one level per nested delivery (an exit delivered from inside a handler)
    struct Scratch {
        std::vector<Behaviour*> receivers;
        Collision collision;
    };
    std::vector<std::unique_ptr<Scratch>> scratch;
    mutable std::vector<uint32_t> ids_a, ids_b;
};

} // namespace th
