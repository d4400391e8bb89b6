// Euler angles read back in [0, 360) (the game compares headings), and poses through a parent.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/random.h"

#include "tests/core/engine_fixture.h"

namespace th::test {
namespace {

// Rotations equal up to sign
float quat_distance(const Quat& a, const Quat& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, and q
    // and -q differ only in its sign, which fabs removes. Equal rotations give 0 and rotations a
    // half turn apart give 1. The measure is very flat near 0: a result of 1e-5 still allows about
    // half a degree, so the tolerances below are looser than they look.
    return 1.0f - std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
}

std::string str(const Vec3& v) {
    std::string s = "(";
    s.append(std::to_string(v.x)).append(", ").append(std::to_string(v.y)).append(", ");
    s.append(std::to_string(v.z)).append(")");
    return s;
}

// Angles equal on the circle, so 359.9999 matches 0
void expect_angles(const Vec3& got, const Vec3& want) {
    // The range is checked on the raw value first, so a reading of exactly 360 fails even though
    // it is the same heading as 0. Only then is the gap measured the short way round: got 359.9999
    // and want 0 give d = 359.9999, and 360 - d = 0.0001 passes.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(got[i], 0.0f) << str(got);
        EXPECT_LT(got[i], 360.0f) << str(got);
        float d = std::fabs(got[i] - want[i]);
        EXPECT_LT(std::min(d, 360.0f - d), 2e-3f) << "axis " << i << ": got " << str(got) << ", want " << str(want);
    }
}

TEST(Euler, ReadBackWithinZeroTo360) {
    struct Case {
        Vec3 set;
        Vec3 read;
    };
    // Each row holds the angles set and the angles that must come back, which are not always the
    // same triple: 450 loses a full turn and reads 90, and -30 gains one and reads 330.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 450, 0}, {0, 90, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, -0.0001f, 0}, {0, 0, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 210, 0}, {45, 210, 0}},
        // Past the pole: the same rotation with x folded back into -90..90
        {{120, 0, 0}, {60, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        // At the pole everything turns about y
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
    };
    Engine engine;
    SceneObject* o = engine.world.create_object("Heading");
    for (const Case& c : cases) {
        SCOPED_TRACE("set " + str(c.set));
        // The object has no parent, so the local and the world reading must agree. Each pass
        // overwrites the rotation of the one before.
        o->transform().set_local_euler_angles(c.set);
        expect_angles(o->transform().local_euler_angles(), c.read);
        expect_angles(o->transform().euler_angles(), c.read);
        // Reading back and setting again is the same rotation
        Quat again = quat_from_euler(o->transform().local_euler_angles());
        // Rotations are compared here, not triples, because 120, 0, 0 rightly reads back as 60,
        // 180, 180.
        EXPECT_LT(quat_distance(again, quat_from_euler(c.set)), 1e-5f);
    }
}

TEST(Euler, AnyRotationRoundTrips) {
    // The fixed seed gives the same 500 triples on every run, so a failure can be repeated. The
    // range covers two full turns either way on each axis.
    Random rng(7);
    for (int i = 0; i < 500; ++i) {
        Vec3 e(rng.range(-720.0f, 720.0f), rng.range(-720.0f, 720.0f), rng.range(-720.0f, 720.0f));
        Quat q = quat_from_euler(e);
        Vec3 back = euler_from_quat(q);
        for (int a = 0; a < 3; ++a) {
            ASSERT_GE(back[a], 0.0f);
            ASSERT_LT(back[a], 360.0f);
        }
        // The angles may differ from the ones drawn, so the triple read back is turned into a
        // quaternion again and compared with the first one.
        ASSERT_LT(quat_distance(quat_from_euler(back), q), 1e-4f) << "from " << str(e) << " read " << str(back);
    }
}

TEST(Euler, AxesFollowTheLeftHandedConvention) {
    // +Y turns forward (+Z) towards +X; +X pitches forward down; order is Z, then X, then Y
    EXPECT_LT(glm::length(quat_from_euler(Vec3(0, 90, 0)) * kForward - Vec3(1, 0, 0)), 1e-5f);
    EXPECT_LT(glm::length(quat_from_euler(Vec3(90, 0, 0)) * kForward - Vec3(0, -1, 0)), 1e-5f);
    EXPECT_LT(glm::length(quat_from_euler(Vec3(0, 0, 90)) * kRight - Vec3(0, 1, 0)), 1e-5f);
    // The rightmost factor acts on a vector first, so this product spells out Z, then X, then Y.
    Quat zxy = quat_from_euler(Vec3(0, 90, 0)) * quat_from_euler(Vec3(90, 0, 0)) * quat_from_euler(Vec3(0, 0, 90));
    EXPECT_LT(quat_distance(quat_from_euler(Vec3(90, 90, 90)), zxy), 1e-6f);
}

TEST(TransformPose, ChildPoseFollowsItsParent) {
    Engine engine;
    SceneObject* parent = engine.world.create_object("Ship");
    SceneObject* child = engine.world.create_object("Mast", &parent->transform());
    child->transform().set_local_position(Vec3(0, 0, 2));
    parent->transform().set_position(Vec3(5, 0, 0));
    parent->transform().set_euler_angles(Vec3(0, 90, 0));
    parent->transform().set_local_scale(Vec3(2, 2, 2));
    // The child sits 2 along its parent's +Z. Scale doubles that to 4, the 90 degree turn swings
    // it onto +X, and the parent's own 5 makes 9.
    EXPECT_LT(glm::length(child->transform().position() - Vec3(9, 0, 0)), 1e-4f);
    expect_angles(child->transform().euler_angles(), Vec3(0, 90, 0));
    EXPECT_EQ(child->transform().lossy_scale(), Vec3(2, 2, 2));

    // Moving along its own axes uses its own heading
    parent->transform().translate(Vec3(0, 0, 1));
    // One step along the ship's own forward is one step along world +X, so 5 becomes 6. The scale
    // of 2 does not stretch the step.
    EXPECT_LT(glm::length(parent->transform().position() - Vec3(6, 0, 0)), 1e-4f);
    parent->transform().translate(Vec3(0, 0, 1), false);
    // Passing false moves along the world axes, so this time z grows and the heading plays no
    // part.
    EXPECT_LT(glm::length(parent->transform().position() - Vec3(6, 0, 1)), 1e-4f);

    // Re-parenting keeps the world pose by default
    Vec3 before = child->transform().position();
    child->transform().set_parent(nullptr);
    EXPECT_LT(glm::length(child->transform().position() - before), 1e-4f);
    expect_angles(child->transform().euler_angles(), Vec3(0, 90, 0));
    // With no parent left to supply the scale, the child has to carry the 2 itself to keep its
    // size in the world.
    EXPECT_LT(glm::length(child->transform().local_scale() - Vec3(2, 2, 2)), 1e-4f);
}

TEST(TransformPose, LookAtTurnsForwardTowardsTheTarget) {
    Engine engine;
    SceneObject* o = engine.world.create_object("Gun");
    o->transform().set_position(Vec3(1, 0, 1));
    o->transform().look_at(Vec3(1, 0, -5));
    // From (1, 0, 1) the target lies straight along -Z, which is a half turn from the +Z forward.
    expect_angles(o->transform().euler_angles(), Vec3(0, 180, 0));
    o->transform().look_at(Vec3(4, 3, 1));
    EXPECT_LT(glm::length(o->transform().forward() - glm::normalize(Vec3(3, 3, 0))), 1e-4f);
    // Looking at its own position leaves the rotation alone
    Quat q = o->transform().rotation();
    // The direction to its own position has length zero and cannot be normalized, so the old
    // rotation must survive.
    o->transform().look_at(Vec3(1, 0, 1));
    EXPECT_LT(quat_distance(o->transform().rotation(), q), 1e-6f);
}

} // namespace
} // namespace th::test
