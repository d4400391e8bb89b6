// Hazards on the player's vehicle and on level objects: fire, push and slow volumes, the collapsing bridge,
// the chasing creature, the ramming AI car, obstacle damage and the hull rocking at rest.
#include "game/combat/attack.h"
#include "game/combat/barrel_effect.h"
#include "game/combat/bridg.h"
#include "game/combat/damager.h"
#include "game/combat/fires.h"
#include "game/combat/force.h"
#include "game/combat/player_health.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

// Builds the level and makes trigger volumes. The tests add the hazard component themselves and
// call its callbacks directly, then let time run for the delayed effects.
class HazardTest : public GameTest {
protected:
    void start(int level = 8) {
        d = build_director(world(), level);
        frames(1);
    }
    // Makes a new object on each call, so two volumes with the same tag are two different
    // colliders.
    Collider& volume(const std::string& tag) {
        SceneObject* o = make("Volume" + tag);
        o->set_tag(tag);
        auto* c = o->add_component<BoxCollider>();
        c->set_trigger(true);
        return *c;
    }
    Director d;
};

TEST_F(HazardTest, FireBurnsOnceAndFailsFiveSecondsLater) {
    start();
    auto* burn = d.truck->add_component<fires>();
    SceneObject* flames = make("Flames");
    flames->set_active(false);
    burn->fir = {ObjectRef(flames)};
    burn->timer = ObjectRef(d.timer_text);
    for (int k = 0; k < 4; ++k)
        burn->controls.emplace_back(d.widgets[static_cast<size_t>(k)]);
    // Read before the contact, because the burn adds its 7 seconds to whatever the level timer
    // holds at that moment.
    float t = gm().timer;
    Collider& fire = volume("fire");
    burn->on_trigger_enter(fire);
    // This is a second collider, so the rule under test is one burn for the vehicle, not one burn
    // for each volume.
    burn->on_trigger_enter(volume("fire"));
    EXPECT_NEAR(gm().timer, t + 7.0f, 0.01f) << "the second fire adds nothing";
    EXPECT_FALSE(d.hud_shown());
    EXPECT_EQ(d.widgets[3]->transform().local_scale(), Vec3(0.0f));
    frames(1);
    EXPECT_TRUE(flames->active_self());
    // One frame and 4.5 s stay short of the 5 s delay. The next 0.6 s brings the total to about
    // 5.1 s, just past it.
    run_for(4.5f);
    EXPECT_FALSE(gm().gameover);
    run_for(0.6f);
    EXPECT_TRUE(gm().gameover);
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{4});
}

TEST_F(HazardTest, PushVolumesWorkOnlySquareToAnAxis) {
    struct Case {
        float heading;
        bool pushed;
    };
    // What counts is the distance to the nearest multiple of 90 degrees. 275 is 5 away from 270
    // and is pushed; 300 is 30 away and is not; 355 is 5 short of a full turn and is pushed. The
    // pushed headings here lie at most 10 degrees off an axis, the others at least 30.
    const Case cases[] = {{0, true},   {5, true},    {10, true},  {45, false},  {85, true}, {135, false},
                          {185, true}, {230, false}, {275, true}, {300, false}, {355, true}};
    for (const Case& c : cases)
        EXPECT_EQ(force::square_to_axis(c.heading), c.pushed) << c.heading;
}

TEST_F(HazardTest, SlowVolumeGivesThreeAndAHalfRealSecondsOfSlowMotion) {
    start(1);
    SceneObject* boat = make("Boat");
    auto* f = boat->add_component<force>();
    boat->transform().set_local_euler_angles(Vec3(10.0f, 30.0f, 5.0f));
    f->on_trigger_enter(volume("slow"));
    EXPECT_FLOAT_EQ(clock().time_scale(), 0.1f);
    // The two runs bracket the 3.5 s limit at 3.3 s and 3.6 s. The wait has to ignore the time
    // scale: counted in slowed time at 0.1, it would last 35 s.
    run_for(3.3f);
    EXPECT_FLOAT_EQ(clock().time_scale(), 0.1f);
    run_for(0.3f);
    EXPECT_FLOAT_EQ(clock().time_scale(), 1.0f);
    Vec3 e = boat->transform().local_euler_angles();
    // The pitch of 10 degrees is removed while the heading of 30 stays, so setting the boat
    // upright does not turn it.
    EXPECT_NEAR(e.x, 0.0f, 0.01f) << "set upright on level 1";
    EXPECT_NEAR(e.y, 30.0f, 0.01f);
}

TEST_F(HazardTest, BridgePartsFallInOrderAndTheLastKeepsFalling) {
    start();
    SceneObject* bridge = make("Bridge");
    std::vector<Rigidbody*> parts;
    world().begin_batch();
    for (int k = 0; k < 3; ++k) {
        SceneObject* p = make("Part" + std::to_string(k), bridge);
        auto* b = p->add_component<Rigidbody>();
        b->set_kinematic(true);
        p->add_component<BoxCollider>();
        parts.push_back(b);
    }
    world().end_batch();
    // The test never fills the part list. The component collects the bridge's children itself, so
    // they have to exist before it is added.
    auto* br = bridge->add_component<Bridg>();
    ASSERT_EQ(br->BrigdePart.size(), 3u);
    br->on_trigger_enter(volume("Untagged"));
    frames(1);
    EXPECT_TRUE(parts[0]->is_kinematic()) << "only the player's car sets it off";
    Collider& car = volume("myCar");
    // The first part is released inside this call, with no frame in between; the later parts
    // follow on a delay.
    br->on_trigger_enter(car);
    EXPECT_FALSE(parts[0]->is_kinematic());
    EXPECT_TRUE(parts[1]->is_kinematic());
    run_for(0.4f);
    EXPECT_FALSE(parts[1]->is_kinematic());
    // Once it has fallen, a part's collider becomes a trigger, so it no longer blocks what it
    // meets.
    EXPECT_TRUE(parts[0]->object().get_component<BoxCollider>()->is_trigger());
    run_for(1.5f);
    EXPECT_FALSE(parts[2]->is_kinematic());
    // The list shrinks as parts fall, from three entries down to one. Code that reads it
    // afterwards cannot take its size for the number of parts in the bridge.
    EXPECT_EQ(br->BrigdePart.size(), 1u) << "the last part is never dropped";
}

TEST_F(HazardTest, TheCreatureSeizesTheCarAndFailsASecondLater) {
    start();
    SceneObject* beast = make("Beast");
    auto* a = beast->add_component<attack>();
    a->Target = Ref<Transform>(&d.truck->transform());
    Collision c;
    c.object = d.truck;
    a->on_collision_enter(c);
    // Holding the car and stopping the creature happen within the contact itself. The failure
    // comes later, between 0.9 s and 1.1 s after it.
    EXPECT_TRUE(d.truck_body()->is_kinematic());
    EXPECT_FLOAT_EQ(a->speed, 0.0f);
    run_for(0.9f);
    EXPECT_FALSE(gm().gameover);
    run_for(0.2f);
    EXPECT_TRUE(gm().gameover);
    EXPECT_TRUE(gm().falling);
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{4});
}

TEST_F(HazardTest, RammingCarLossesByLevelAndSpeed) {
    struct Case {
        int level;
        float speed;
        float loss;
    };
    // The loss depends on both level and speed. A speed of 30.5 on level 8 costs 0.125, so ten
    // percent is not a common step for all levels; on level 12 a ram at 30 costs 0.0675.
    const Case cases[] = {{1, 31, 0.2f}, {7, 30, 0.1f}, {8, 30.5f, 0.125f}, {12, 30, 0.0675f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PlayerHealth::ram_loss(c.level, c.speed), c.loss) << c.level;
    // Ten slow rams on an early level empty the bar and fail it, once
    start(3);
    SceneObject* ai = make("AiCar");
    auto* h = ai->add_component<PlayerHealth>();
    h->aicar = ObjectRef(ai);
    Collider& player = volume("myCar");
    // Each ram at rest costs 0.1 here, so nine leave about 0.1 in the bar and the level goes on.
    // The tenth empties it.
    for (int k = 0; k < 9; ++k)
        h->on_trigger_enter(player);
    EXPECT_FALSE(gm().gameover);
    h->on_trigger_enter(player);
    EXPECT_TRUE(gm().gameover);
    EXPECT_EQ(gm().popcheck, 1);
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{4});
    // The popup is closed by hand so that a second failure would show as a reopened popup. The
    // empty list after one more ram proves that none happened.
    d.popup[4]->set_active(false);
    h->on_trigger_enter(player);
    EXPECT_TRUE(d.director->active_popup_indices().empty());
}

TEST_F(HazardTest, ObstaclesTakeAQuarterEachAndTheFourthFails) {
    start(6);
    auto* dm = d.truck->add_component<damager>();
    dm->awake();
    for (int k = 0; k < 4; ++k)
        dm->controls.emplace_back(d.widgets[static_cast<size_t>(k)]);
    SceneObject* post = make("Post");
    post->set_tag("force");
    Collision c;
    c.object = post;
    // The bar starts full at 1, and three losses of 0.25 leave 0.25. The fourth contact takes it
    // to zero.
    for (int k = 0; k < 3; ++k)
        dm->on_collision_enter(c);
    EXPECT_FLOAT_EQ(dm->barprogress, 0.25f);
    EXPECT_FALSE(gm().gameover);
    dm->on_collision_enter(c);
    EXPECT_TRUE(gm().gameover);
    EXPECT_EQ(d.widgets[0]->transform().local_scale(), Vec3(0.0f));
    // The failure flag and the hidden control are there at once, but the popup follows after a
    // short delay that 0.6 s covers.
    run_for(0.6f);
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{4});
}

TEST_F(HazardTest, TheHullRocksOnlyAtRestAndTheWakeShowsUnderWay) {
    start(1);
    SceneObject* boat = make("Boat");
    auto* rb = boat->add_component<Rigidbody>();
    // Without gravity the boat does not pick up speed by falling, so it really is at rest for the
    // first half of the test.
    rb->set_use_gravity(false);
    boat->add_component<VehicleController>();
    SceneObject* hull = make("Hull", boat);
    SceneObject* wake = make("Wake", boat);
    SceneObject* spray = make("Spray", boat);
    auto* rock = hull->add_component<BarrelEffect>();
    rock->truck = ObjectRef(boat);
    rock->particels = ObjectRef(wake);
    rock->partic = ObjectRef(spray);
    world().end_batch();
    run_for(1.0f);
    Vec3 at_rest = hull->transform().local_euler_angles();
    EXPECT_FALSE(wake->active_self());
    EXPECT_FALSE(spray->active_self());
    // Euler angles may be read back in the range 0 to 360, so a small negative pitch looks large:
    // 359.5 becomes -0.5 before its size is checked.
    float pitch = at_rest.x > 180.0f ? at_rest.x - 360.0f : at_rest.x;
    EXPECT_GT(std::abs(pitch), 0.01f) << "rocking at rest";
    EXPECT_LE(std::abs(pitch), 1.0f);

    rb->set_velocity(Vec3(0.0f, 0.0f, 10.0f)); // 36 kit units, well under way
    frames(1);
    Vec3 under_way = hull->transform().local_euler_angles();
    // The hull goes level within a single frame of getting under way; it does not ease out of the
    // rocking.
    EXPECT_NEAR(under_way.x, 0.0f, 1e-4f);
    EXPECT_NEAR(under_way.z, 0.0f, 1e-4f);
    EXPECT_TRUE(wake->active_self());
    EXPECT_TRUE(spray->active_self());
}

} // namespace
} // namespace th::test
