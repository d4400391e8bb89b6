// The floor under BM_FixedStep: the same level (300 static boxes, 120 static trigger volumes, 40 bodies of which
// the first `driven` circle at 8 m/s) in a bare Bullet world, with no components, transforms or notifications.
// What is left between this and BM_FixedStep is the engine's own part of a step.
// `tuned` 0 is Bullet as it comes; 1 has the physics world's settings (solver passes, broadphase prediction,
// the sphere-box test).
// Run: bench_bullet_floor --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <cmath>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

namespace {

// Seconds of simulated time per step.
constexpr float kStep = 0.03f;

// A Bullet world filled once by the constructor and then advanced by step(). The world keeps raw
// pointers, while the three vectors own the shapes, static objects and bodies.
class BareLevel {
public:
    // driven must be from 0 to 40, because step() uses it to index bodies_.
    BareLevel(int driven, bool tuned) : driven_(driven) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        // Bounding boxes are then refreshed for active objects only; add_static puts its objects
        // to sleep to profit from this.
        world_.setForceUpdateAllAabbs(false);
        if (tuned) {
            // Bullet's own default is 10 passes.
            world_.getSolverInfo().m_numIterations = 4;
            broadphase_.setVelocityPrediction(1.0f);
            // Bullet looks the algorithm up by the ordered pair of shape types, so both orders are
            // registered. m_swapped tells the second that the box comes first.
            dispatcher_.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box_);
            dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere_);
            box_sphere_.m_swapped = true;
        }
        // The floor is the first of the 300 boxes: 240 by 240 m, with its top at y = 0.
        add_static(btVector3(120, 0.5f, 120), btVector3(0, -0.5f, 0), 0.0f, false);
        // A grid of 20 columns, 11 m apart, and rows 14 m apart. Box 45 is in column 5, row 2: x =
        // -49.5, z = -70, h = 4, yaw 1665 % 90 = 45 degrees. Its centre at h / 2 stands it on the
        // floor.
        for (int i = 0; i < 299; ++i) {
            float x = static_cast<float>(i % 20) * 11.0f - 104.5f;
            float z = static_cast<float>(i / 20) * 14.0f - 98.0f;
            float h = 1.0f + static_cast<float>(i % 7);
            add_static(btVector3(1.5f, h * 0.5f, 1.0f), btVector3(x, h * 0.5f, z), static_cast<float>(i * 37 % 90),
                       false);
        }
        for (int i = 0; i < 120; ++i) {
            float x = static_cast<float>(i % 12) * 17.0f - 93.5f + 5.5f;
            float z = static_cast<float>(i / 12) * 19.0f - 85.5f + 7.0f;
            add_static(btVector3(3, 1.5f, 3), btVector3(x, 1.5f, z), 0.0f, true);
        }
        // Eight columns and five rows, boxes and spheres in turn, each 0.6 m from centre to floor
        // so that it starts at rest on it.
        for (int i = 0; i < 40; ++i) {
            float x = static_cast<float>(i % 8) * 17.0f * 1.5f - 83.0f;
            float z = static_cast<float>(i / 8) * 19.0f * 2.0f - 78.5f;
            std::unique_ptr<btCollisionShape> shape;
            if (i % 2 == 0) {
                shape = std::make_unique<btBoxShape>(btVector3(0.6f, 0.6f, 0.6f));
            } else {
                shape = std::make_unique<btSphereShape>(0.6f);
            }
            btVector3 inertia(0, 0, 0);
            // Left at zero, the inertia would keep the body from ever turning.
            shape->calculateLocalInertia(50.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(50.0f, nullptr, shape.get(), inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(btVector3(x, 0.6f, z));
            auto body = std::make_unique<btRigidBody>(info);
            // Below Bullet's defaults of 0.8 and 1.0, so a body must be slower before it may fall
            // asleep.
            body->setSleepingThresholds(0.2f, 0.2f);
            world_.addRigidBody(body.get());
            shapes_.push_back(std::move(shape));
            bodies_.push_back(std::move(body));
        }
        // Six simulated seconds, so that undriven bodies can settle and fall asleep before
        // anything is timed.
        for (int s = 0; s < 200; ++s) {
            step();
        }
    }
    // The vectors are destroyed before world_, which would otherwise still point to freed objects
    // in its own destructor.
    ~BareLevel() {
        for (auto& b : bodies_) {
            world_.removeRigidBody(b.get());
        }
        for (auto& o : statics_) {
            world_.removeCollisionObject(o.get());
        }
    }
    BareLevel(const BareLevel&) = delete;
    BareLevel& operator=(const BareLevel&) = delete;

    void step() {
        float t = static_cast<float>(steps_) * kStep;
        // Body i gets a speed of 8 m/s in a direction that turns 0.6 radians a second, a circle of
        // about 13.3 m radius, offset by i radians. Its vertical speed is kept, so gravity still
        // acts. At step 0, body 0 heads along +z.
        for (int i = 0; i < driven_; ++i) {
            btRigidBody& rb = *bodies_[static_cast<size_t>(i)];
            float a = t * 0.6f + static_cast<float>(i);
            btVector3 v = rb.getLinearVelocity();
            rb.setLinearVelocity(btVector3(-std::sin(a) * 8.0f, v.y(), std::cos(a) * 8.0f));
            // Setting a velocity does not wake a sleeping body.
            rb.activate(true);
        }
        // With 0 substeps Bullet takes exactly one step of the time given, with no accumulator or
        // interpolation.
        world_.stepSimulation(kStep, 0, kStep);
        // The least contact work anyone does: look at every manifold's points
        int points = 0;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            points += dispatcher_.getManifoldByIndexInternal(i)->getNumContacts();
        }
        // Keeps the compiler from dropping the loop whose sum nobody reads.
        benchmark::DoNotOptimize(points);
        ++steps_;
    }
    int awake() const {
        int n = 0;
        for (const auto& b : bodies_) {
            n += b->isActive() ? 1 : 0;
        }
        return n;
    }

private:
    void add_static(const btVector3& half, const btVector3& at, float yaw_degrees, bool trigger) {
        auto shape = std::make_unique<btBoxShape>(half);
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(shape.get());
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(at);
        pose.setRotation(btQuaternion(btVector3(0, 1, 0), yaw_degrees * SIMD_PI / 180.0f));
        obj->setWorldTransform(pose);
        // A trigger still yields contact points but pushes nothing.
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                               (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        // Leaving static objects out of the mask spares the broadphase every static-static pair.
        world_.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        obj->setActivationState(ISLAND_SLEEPING);
        shapes_.push_back(std::move(shape));
        statics_.push_back(std::move(obj));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // Takes pointers to the four members above, so they must be declared before it.
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    btSphereBoxCollisionAlgorithm::CreateFunc sphere_box_;
    btSphereBoxCollisionAlgorithm::CreateFunc box_sphere_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    int driven_ = 0;
    long steps_ = 0;
};

void BM_BareBulletStep(benchmark::State& state) {
    // Building and settling the level happen outside the timed loop.
    BareLevel level(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        level.step();
    }
    state.counters["awake"] = level.awake();
}
BENCHMARK(BM_BareBulletStep)
    ->ArgNames({"driven", "tuned"})
    ->Args({0, 0})
    ->Args({5, 0})
    ->Args({40, 0})
    ->Args({5, 1})
    ->Args({40, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
