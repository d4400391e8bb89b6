/*
 * Follows damage from its cause to a HealthProbe that records each hit. KitCannon fires
 * projectiles at a target, ImpactDamage turns collisions into damage, and deliver_damage() finds
 * the receiver on an object or above it. DamageTest sets up a cannon 30 units from its target so
 * that flight times can be worked out, while tests built on KitTest bring their own objects or a
 * scene. Time moves through frame() and run_for(), and the hits are read back afterwards.
 */
#include "engine/kits/damage/damage.h"
#include "engine/kits/damage/impact_damage.h"
#include "engine/kits/particles/particle_emitter.h"
#include "engine/physics/collider.h"

#include "tests/kits/kit_test_support.h"

namespace th {
namespace {

using kit_test::KitTest;

// Keeps each hit with the clock time it arrived at, so tests can check order and timing as well as
// amounts.
class HealthProbe : public Behaviour, public DamageReceiver {
public:
    struct Hit {
        float amount;
        SceneObject* source;
        int type;
        float time;
    };
    std::vector<Hit> hits;
    void receive_damage(float amount, SceneObject* source, int type) override {
        hits.push_back({amount, source, type, clock().time()});
    }
};

class DamageTest : public KitTest {
protected:
    void SetUp() override {
        player = world_.create_object("Model_Trucks_Flatbed");
        health = player->add_component<HealthProbe>();
        enemy = world_.create_object("passangership1");
        enemy->transform().set_position(Vec3(0, 0, 30));
        cannon = enemy->add_component<KitCannon>();
        cannon->target = Ref<Transform>(&player->transform());
        cannon->range = 60.0f;
        cannon->cooldown = 2.0f;
        cannon->damage = 1.5f;
        cannon->projectile_speed = 40.0f;
    }
    // Counts the objects that carry a KitProjectile, each adding 1, whatever they are called.
    int shots_alive() const {
        int n = 0;
        world_.for_each_object([&n](SceneObject& o) { n += o.get_component<KitProjectile>() != nullptr; });
        return n;
    }

    SceneObject* player = nullptr;
    HealthProbe* health = nullptr;
    SceneObject* enemy = nullptr;
    KitCannon* cannon = nullptr;
};

TEST_F(DamageTest, EnemyCannonHitReachesTheDamageReceiver) {
    run_for(5.0f);
    EXPECT_EQ(cannon->shots_fired(), 3);
    ASSERT_EQ(health->hits.size(), 3u);
    // The shot covers 30 units at 40 per second, which takes 0.75 s. With a 2 s cooldown the shots
    // leave at about 0, 2 and 4 s, and the next would leave at 6 s, after the 5 s run.
    const float expected_times[] = {0.75f, 2.75f, 4.75f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(health->hits[i].amount, 1.5f);
        EXPECT_EQ(health->hits[i].source, enemy);
        EXPECT_EQ(health->hits[i].type, damage_type::bullet);
        EXPECT_NEAR(health->hits[i].time, expected_times[i], 0.05f);
    }
    // Spent shots remove themselves
    frame();
    EXPECT_EQ(shots_alive(), 0);
}

TEST_F(DamageTest, CannonWaitsForTheTargetToComeInRangeAndActive) {
    cannon->first_shot_delay = 0.5f;
    // The distance is now 170, far beyond the range of 60. Next the target comes back to 30 units
    // but is inactive, and that must hold fire too.
    player->transform().set_position(Vec3(0, 0, 200));
    run_for(3.0f);
    EXPECT_EQ(cannon->shots_fired(), 0);

    player->set_active(false);
    player->transform().set_position(Vec3(0, 0, 0));
    run_for(1.0f);
    EXPECT_EQ(cannon->shots_fired(), 0);

    player->set_active(true);
    // The 0.5 s delay counts from the moment the target becomes valid, not from the start of the
    // scene: 4 s have already passed, yet 0.45 s is too early and 0.55 s is enough.
    run_for(0.45f);
    EXPECT_EQ(cannon->shots_fired(), 0);
    run_for(0.1f);
    EXPECT_EQ(cannon->shots_fired(), 1);
}

TEST_F(DamageTest, HomingShotsCatchAMovingTargetAndStraightOnesMissIt) {
    // Shots fired by hand only
    cannon->set_enabled(false);
    struct Case {
        bool homing;
        size_t hits;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.homing ? "homing" : "straight");
        health->hits.clear();
        player->transform().set_position(Vec3(0, 0, 0));
        cannon->homing = c.homing;
        SceneObject* shot = cannon->fire();
        ASSERT_NE(shot, nullptr);
        // The projectile may be destroyed during the loop, so a reference that can be tested
        // afterwards is kept instead of relying on the raw pointer.
        ObjectRef shot_ref(shot);
        // The target sidesteps 10 units while the shot flies
        for (int i = 0; i < 90; ++i) {
            // The target moves at 20 units per second and is 10 aside after 0.5 s. A straight shot
            // needs 0.75 s to arrive, so it finds nobody there, while a homing one has time to
            // turn. The 90 frames last 1.5 s, and by then the shot must be gone even if it missed.
            player->transform().set_position(Vec3(std::min(10.0f, 20.0f * static_cast<float>(i) / 60.0f), 0, 0));
            frame();
        }
        EXPECT_EQ(health->hits.size(), c.hits);
        EXPECT_FALSE(shot_ref);
    }
}

TEST_F(KitTest, CannonFromTheSceneCopiesItsShotTemplateAndItsHitEffect) {
    // The registry is shared between tests, so the type is added just once.
    if (!registry().find("HealthProbe")) registry().add<HealthProbe>("HealthProbe");
    auto faults = load(R"({"objects": [
        {"name": "Player", "position": [0, 0, 0], "components": [{"type": "HealthProbe"}]},
        {"name": "Warship", "position": [20, 0, 0], "components": [{"type": "KitCannon", "target": "Player",
            "range": 50, "cooldown": 10, "damage": 2, "projectile": "@CannonBall", "hit_effect": "@Explosion",
            "projectile_speed": 20}]}],
      "templates": [{"name": "CannonBall", "components": [{"type": "ParticleEmitter", "rate": 20}]},
                    {"name": "Explosion", "components": [{"type": "ParticleEmitter", "burst": 30, "rate": 0}]}]})");
    ASSERT_TRUE(faults.empty()) << faults.front();
    auto* probe = world_.find("Player")->get_component<HealthProbe>();
    // One frame is enough for the first shot. The ball is a copy of the template and keeps its
    // emitter, while the KitProjectile is added by the cannon, as the template lists none.
    frame();
    SceneObject* ball = world_.find("CannonBall");
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(ball->get_component<ParticleEmitter>(), nullptr);
    EXPECT_NE(ball->get_component<KitProjectile>(), nullptr);
    // 20 units at 20 per second take 1 s, and the 10 s cooldown rules out a second shot in that
    // time.
    run_for(1.0f);
    ASSERT_EQ(probe->hits.size(), 1u);
    EXPECT_FLOAT_EQ(probe->hits[0].amount, 2.0f);
    EXPECT_EQ(world_.find("CannonBall"), nullptr);
    SceneObject* blast = world_.find("Explosion");
    ASSERT_NE(blast, nullptr);
    // With rate 0 no particles are added after the burst, so the count is exactly 30.
    EXPECT_EQ(blast->get_component<ParticleEmitter>()->alive_count(), 30u);
    // The effect copy goes after its lifetime (2 s)
    run_for(2.1f);
    EXPECT_EQ(world_.find("Explosion"), nullptr);
}

TEST_F(KitTest, DamageGoesToReceiversOnTheObjectOrItsNearestAncestor) {
    SceneObject* ship = world_.create_object("Ship");
    auto* hull = ship->add_component<HealthProbe>();
    SceneObject* mast = world_.create_object("Mast", &ship->transform());
    SceneObject* flag = world_.create_object("Flag", &mast->transform());
    auto* flag_probe = flag->add_component<HealthProbe>();
    SceneObject* rock = world_.create_object("Rock");

    // The mast has no receiver, so the search goes up to the ship. The return value is the number
    // of receivers reached. The flag below has its own probe, which ends the search there and
    // leaves the hull at one hit.
    EXPECT_EQ(deliver_damage(*mast, 2.0f, rock, damage_type::impact), 1);
    ASSERT_EQ(hull->hits.size(), 1u);
    EXPECT_EQ(hull->hits[0].source, rock);
    EXPECT_EQ(hull->hits[0].type, damage_type::impact);

    EXPECT_EQ(deliver_damage(*flag, 1.0f, nullptr, damage_type::generic), 1);
    EXPECT_EQ(flag_probe->hits.size(), 1u);
    EXPECT_EQ(hull->hits.size(), 1u);

    log::Capture cap;
    // With no receiver on the object or above it the result is 0 and a log line, not an error for
    // the caller.
    EXPECT_EQ(deliver_damage(*rock, 1.0f, ship, damage_type::bullet), 0);
    EXPECT_TRUE(logged(cap, "damage: object 'Rock': no damage receiver"));
}

TEST_F(KitTest, HardImpactsAboveTheThresholdBecomeDamage) {
    SceneObject* boat = world_.create_object("Boat");
    auto* probe = boat->add_component<HealthProbe>();
    auto* impact = boat->add_component<ImpactDamage>();
    impact->threshold = 10.0f;
    impact->damage = 1.0f;
    impact->damage_per_speed = 0.5f;
    impact->cooldown = 0.0f;
    impact->ignore_tag = "Water";
    SceneObject* pier = world_.create_object("Pier");
    SceneObject* water = world_.create_object("Sea");
    water->set_tag("Water");

    struct Case {
        const char* what;
        SceneObject* other;
        Vec3 relative_velocity;
        float expected; // 0: no event
    };
    const Case cases[] = {
        {"head-on at 14", pier, Vec3(0, 0, -14), 3.0f},
        {"head-on at 9", pier, Vec3(0, 0, -9), 0.0f},
        {"scrape along the wall at 30", pier, Vec3(30, 0, -2), 0.0f},
        {"ignored tag", water, Vec3(0, 0, -40), 0.0f},
    };
    // The speed that counts is the part along the contact normal. At 14 it is 4 over the
    // threshold, so the damage is 1 + 4 * 0.5 = 3. The scrape moves at 30 but only 2 of that is
    // along the normal, below 10. With the cooldown at 0 no case can block the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe->hits.clear();
        Collision col;
        col.object = c.other;
        col.relative_velocity = c.relative_velocity;
        ContactPoint cp;
        cp.normal = Vec3(0, 0, 1);
        col.contacts.push_back(cp);
        impact->on_collision_enter(col);
        if (c.expected > 0.0f) {
            ASSERT_EQ(probe->hits.size(), 1u);
            EXPECT_FLOAT_EQ(probe->hits[0].amount, c.expected);
            EXPECT_EQ(probe->hits[0].source, c.other);
            EXPECT_EQ(probe->hits[0].type, damage_type::impact);
        } else {
            EXPECT_TRUE(probe->hits.empty());
        }
    }

    // Within the cooldown a second crash does not count
    impact->cooldown = 1.0f;
    probe->hits.clear();
    // This collision carries no contact point and still counts, at a speed of 20. The two calls
    // come at the same clock time, so the second falls within the cooldown. After 1.1 s the 1 s
    // cooldown is over and a third call is recorded.
    Collision col;
    col.object = pier;
    col.relative_velocity = Vec3(0, 0, -20);
    impact->on_collision_enter(col);
    impact->on_collision_enter(col);
    EXPECT_EQ(probe->hits.size(), 1u);
    run_for(1.1f);
    impact->on_collision_enter(col);
    EXPECT_EQ(probe->hits.size(), 2u);
}

} // namespace
} // namespace th
