/*
 * Runs two trigger zones and a pulsing object frame by frame and checks what they do to the clock,
 * the camera and the tiles. The tests call the zones' enter and exit methods directly, then
 * advance time so that delayed work can happen. Delays here run on scaled time, so the time scale
 * in force decides how much real time a test must run. The long stunt test is one sequence: later
 * steps rely on the flags and positions left by earlier ones.
 */
#include "engine/physics/collider.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_service.h"

#include "game/motion/jet_ski_stunt_1.h"
#include "game/motion/slow_motion.h"
#include "game/motion/timescale.h"

#include "tests/game/motion/motion_fixture.h"

namespace th::test {
namespace {

class StuntZoneTest : public MotionTest {
protected:
    // The tag and the name are separate on purpose: the zones react to the tag JET, while the
    // stunt zone looks its jet ski up by the name JETSKI.
    Collider* collider(const std::string& name, const std::string& tag) {
        SceneObject* o = make(name);
        o->set_tag(tag);
        return o->add_component<BoxCollider>();
    }
};

TEST_F(StuntZoneTest, SlowMotionSlowsForTheJetAndRestoresAfterAScaledDelayForAnyLeaver) {
    slow_motion* zone = place<slow_motion>("SlowZone");
    Collider* jet = collider("JETSKI", "JET");
    Collider* boat = collider("Boat", "Untagged");
    zone->on_trigger_enter(*boat);
    EXPECT_FLOAT_EQ(clock().time_scale(), 1.0f) << "only the jet slows the game";
    zone->on_trigger_enter(*jet);
    EXPECT_FLOAT_EQ(clock().time_scale(), 0.2f);
    zone->on_trigger_exit(*boat);
    // At scale 0.2 the 0.35 s delay takes 0.35 / 0.2 = 1.75 s of real time, so 1.70 s falls just
    // short and the further 0.08 s passes it.
    run_for(1.70f);
    EXPECT_FLOAT_EQ(clock().time_scale(), 0.2f) << "0.35 s of scaled time is 1.75 s of real time";
    run_for(0.08f);
    EXPECT_FLOAT_EQ(clock().time_scale(), 1.0f) << "any collider leaving schedules the restore";
}

struct Course {
    SceneObject* jetski = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* dome = nullptr;
    std::vector<BoxCollider*> tiles;
};

TEST_F(StuntZoneTest, TheStuntRunsCameraTiltTilesAndDome) {
    Course c;
    c.jetski = make("JETSKI");
    c.jetski->set_tag("JET");
    auto* jet_collider = c.jetski->add_component<BoxCollider>();
    c.jetski->transform().set_position({10, 35, 20});
    SceneObject* holder = make("0A");
    c.camera = make("CameraX", holder);
    // Starts hidden, so that being active after the enter call proves the zone switched it on.
    c.camera->set_active(false);
    c.dome = make("Dome");
    c.dome->transform().set_position({0, 3, 0});
    for (int k = 1; k <= 4; ++k)
        c.tiles.push_back(make("Tile" + std::to_string(k))->add_component<BoxCollider>());
    jet_ski_stunt_1* zone = place<jet_ski_stunt_1>("StuntZone");

    zone->on_trigger_enter(*jet_collider);
    EXPECT_TRUE(c.camera->active_self());
    EXPECT_TRUE(zone->b_coll_on);
    frames(1);
    for (BoxCollider* t : c.tiles)
        EXPECT_TRUE(t->is_trigger()) << "the jet ski passes through the tiles";
    run_for(1.5f);
    EXPECT_NEAR(c.jetski->transform().local_euler_angles().x, 43.0f, 0.5f) << "nose up";
    EXPECT_FLOAT_EQ(clock().time_scale(), 1.0f) << "the stunt zone never slows the game";

    // Dropping from 35 to 29 hands the stunt from b_coll_on to b_coll_on2. The tiles stay triggers
    // until the jet ski climbs past 30, which the later move to 31 does.
    c.jetski->transform().set_position({40, 29, 60});
    frames(1);
    EXPECT_FALSE(zone->b_coll_on);
    EXPECT_TRUE(zone->b_coll_on2);
    EXPECT_EQ(c.dome->transform().position(), Vec3(40, 3, 60)) << "the dome under the jet ski, at its own height";
    run_for(1.0f);
    EXPECT_TRUE(c.tiles[0]->is_trigger()) << "still below 30";

    c.jetski->transform().set_position({50, 31, 70});
    frames(1);
    EXPECT_FALSE(zone->b_coll_on2);
    for (BoxCollider* t : c.tiles)
        EXPECT_FALSE(t->is_trigger());
    EXPECT_TRUE(c.camera->active_self());
    run_for(1.05f);
    EXPECT_FALSE(c.camera->active_self()) << "the stunt camera goes off 1 s later";

    // The scale is lowered by hand because this zone never does it. The 1.8 s of real time below
    // is 0.36 s of scaled time.
    clock().set_time_scale(0.2f);
    zone->on_trigger_exit(*jet_collider);
    run_for(1.8f);
    EXPECT_FLOAT_EQ(clock().time_scale(), 1.0f) << "leaving the stunt zone restores the time scale too";
}

TEST_F(StuntZoneTest, WithoutItsObjectsTheStuntSaysWhatIsMissingAndCarriesOn) {
    jet_ski_stunt_1* zone = place<jet_ski_stunt_1>("StuntZone");
    // Carries the right tag, so the stunt starts, but the name differs from JETSKI and the lookup
    // by name fails.
    Collider* jet = collider("Jet", "JET");
    zone->on_trigger_enter(*jet);
    frames(2);
    EXPECT_TRUE(logged("JETSKI"));
    EXPECT_TRUE(logged("0A"));
    EXPECT_TRUE(logged("Tile1"));
}

TEST_F(StuntZoneTest, TimescalePulsesItsScaleAndLeavesTheTimeScaleAlone) {
    timescale* t = place<timescale>("Pulse");
    run_for(1.0f);
    EXPECT_NEAR(t->transform().local_scale().x, 2.9f, 1e-3f);
    run_for(1.0f);
    EXPECT_NEAR(t->transform().local_scale().x, 1.0f, 1e-3f) << "ping-pong";
    EXPECT_FLOAT_EQ(clock().time_scale(), 1.0f);
}

} // namespace
} // namespace th::test
