/*
 * Drives a navigation agent through small scenes frame by frame and queries the mesh it walks on.
 * NavTest's SetUp puts the ground, the crate, the surface, the agent and its target into the
 * world, and its tests either set a destination and step frames or build the mesh at once and
 * probe it. The last test starts from an empty KitTest world instead, loads its scene from JSON
 * and expects a finished mesh before a single frame has run.
 */
#include <fstream>

#include "engine/kits/nav/navigation.h"

#include "tests/kits/kit_test_support.h"

namespace th {
namespace {

using kit_test::KitTest;

// A 30 x 30 ground with a 4 x 2 x 4 crate in the middle, an agent on one side and its target on the other
class NavTest : public KitTest {
protected:
    void SetUp() override {
        SceneObject* ground = world_.create_object("Ground");
        ground->add_component<NavWalkable>()->size = Vec3(30, 0, 30);
        SceneObject* crate = world_.create_object("Crate");
        // Lifted by half its height of 2, so the crate stands on the ground. On x and z it covers
        // -2 to 2, the bounds that inside_crate uses.
        crate->transform().set_position(Vec3(0, 1, 0));
        crate->add_component<NavObstacle>()->size = Vec3(4, 2, 4);
        surface = world_.create_object("Navigation")->add_component<NavMeshSurface>();
        dog = world_.create_object("Dog");
        dog->transform().set_position(Vec3(-6, 0, 0));
        agent = dog->add_component<NavMeshAgent>();
        target = world_.create_object("Bone");
        target->transform().set_position(Vec3(6, 0, 0));
    }
    // Ignores height, and a point exactly on a face counts as outside. It tests the agent's centre
    // against the bare crate, with no radius added.
    static bool inside_crate(const Vec3& p) { return std::fabs(p.x) < 2.0f && std::fabs(p.z) < 2.0f; }

    NavMeshSurface* surface = nullptr;
    SceneObject* dog = nullptr;
    NavMeshAgent* agent = nullptr;
    SceneObject* target = nullptr;
};

TEST_F(NavTest, AgentReachesATargetBehindAnObstacleWithoutEnteringIt) {
    float travelled = 0.0f;
    Vec3 last = dog->transform().position();
    bool arrived = false;
    // The frame limit turns an agent that gets stuck into a failed check below instead of an
    // endless loop.
    for (int i = 0; i < 600 && !arrived; ++i) {
        // Like the follower: the destination is set every frame
        ASSERT_TRUE(agent->set_destination(target->transform().position()));
        frame();
        Vec3 p = dog->transform().position();
        ASSERT_FALSE(inside_crate(p)) << "frame " << i << " at " << p.x << ", " << p.z;
        travelled += glm::length(p - last);
        last = p;
        arrived = glm::length(p - Vec3(6, 0, 0)) < 0.05f;
    }
    EXPECT_TRUE(arrived) << "stopped at " << last.x << ", " << last.y << ", " << last.z;
    EXPECT_TRUE(agent->reached());
    EXPECT_FLOAT_EQ(agent->remaining_distance(), 0.0f);
    // It went round: longer than the straight 12 units, but not wildly
    EXPECT_GT(travelled, 12.5f);
    // Touching the crate's corners at (-2, 2) and (2, 2) would take 4.47 + 4 + 4.47 = 12.94 units.
    // Keeping clear of them adds a little, which the upper bound leaves room for.
    EXPECT_LT(travelled, 16.0f);
}

TEST_F(NavTest, ObstacleVolumesLeaveNoIslandsAndPathsKeepTheAgentRadiusClear) {
    // No frame has run yet, so the mesh is built on demand before it is queried.
    ASSERT_TRUE(surface->ensure_built());
    const NavMesh& mesh = surface->mesh();
    Vec3 out;
    // The crate's lid and the floor inside it are cut away
    EXPECT_FALSE(mesh.nearest_point(Vec3(0, 2, 0), 0.5f, out));
    EXPECT_FALSE(mesh.nearest_point(Vec3(0, 0, 0), 0.5f, out));
    EXPECT_TRUE(mesh.nearest_point(Vec3(-6, 0, 0), 0.5f, out));

    std::vector<Vec3> corners;
    ASSERT_EQ(mesh.find_path(Vec3(-6, 0, 0), Vec3(6, 0, 0), 1.0f, corners), NavPathResult::Complete);
    ASSERT_GE(corners.size(), 3u);
    for (const Vec3& c : corners) {
        // Both axes must be under 2.3 for a corner to be too close: (2.2, 2.1) fails, (2.5, 2.1)
        // passes.
        bool near_crate = std::fabs(c.x) < 2.0f + 0.3f && std::fabs(c.z) < 2.0f + 0.3f;
        EXPECT_FALSE(near_crate) << c.x << ", " << c.z;
    }
}

TEST_F(NavTest, DestinationsOffTheMeshOrWithoutASurfaceFailWithAMessage) {
    log::Capture cap;
    EXPECT_FALSE(agent->set_destination(Vec3(100, 0, 0)));
    EXPECT_TRUE(logged(cap, "nav: object 'Dog': NavMeshAgent: no path"));
    EXPECT_FALSE(agent->has_path());
    // Half a second of frames shows that a refused destination does not move the agent at all.
    run_for(0.5f);
    EXPECT_EQ(dog->transform().position(), Vec3(-6, 0, 0));

    world_.destroy(surface);
    frame();
    EXPECT_FALSE(agent->set_destination(Vec3(6, 0, 0)));
    EXPECT_TRUE(logged(cap, "nav: object 'Dog': NavMeshAgent: the scene has no NavMeshSurface"));
}

TEST_F(NavTest, StoppingDistanceHoldsTheAgentShortAndStopHoldsItStill) {
    agent->stopping_distance = 2.0f;
    // From x = -6 this is 8 units away, so the agent should cover 6 and halt near x = -12.
    agent->set_destination(Vec3(-14, 0, 0));
    run_for(0.5f);
    agent->is_stopped = true;
    Vec3 held = dog->transform().position();
    run_for(0.5f);
    EXPECT_EQ(dog->transform().position(), held);
    // No new destination is set: clearing the flag is enough for the agent to carry on along the
    // path it had.
    agent->is_stopped = false;
    run_for(5.0f);
    EXPECT_NEAR(glm::length(dog->transform().position() - Vec3(-14, 0, 0)), 2.0f, 0.05f);
    EXPECT_TRUE(agent->reached());
    // Turned to face where it went (-X)
    EXPECT_NEAR(dog->transform().forward().x, -1.0f, 1e-3f);
}

TEST_F(KitTest, NavigationMeshIsBuiltWhenTheSceneLoads) {
    std::string path = ::testing::TempDir() + "nav_scene_load.json";
    {
        // The inner scope closes the stream, so the whole text is on disk before the loader reads
        // it.
        std::ofstream f(path);
        // The ground box is 1 high and centred at y = -0.5, which puts its top at y = 0, the
        // height of both probes below.
        f << R"({"scene": "Island", "objects": [
            {"name": "Ground", "components": [{"type": "NavWalkable", "shape": "box", "size": [20, 1, 20]}],
             "position": [0, -0.5, 0]},
            {"name": "Wall", "position": [0, 1, 0], "rotation": [0, 45, 0],
             "components": [{"type": "NavObstacle", "size": [1, 2, 8]}]},
            {"name": "Navigation", "components": [{"type": "NavMeshSurface", "agent_radius": 0.3}]}]})";
    }
    install_json_scene_loader(world_, "");
    ASSERT_TRUE(world_.load_scene_file_now(path));
    auto* surface = world_.find("Navigation")->get_component<NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->built());
    EXPECT_GT(surface->mesh().polygon_count(), 0);
    Vec3 out;
    // The box's top is the floor; the turned wall is cut out of it
    EXPECT_TRUE(surface->mesh().nearest_point(Vec3(-5, 0, 5), 0.3f, out));
    EXPECT_FALSE(surface->mesh().nearest_point(Vec3(0, 0, 0), 0.3f, out));
    std::remove(path.c_str());
}

} // namespace
} // namespace th
