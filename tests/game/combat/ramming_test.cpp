// Ramming: each enemy's bar by speed, the burning effects, the count that lowers the finish gate, and the
// gate's own rise and fall.
#include "engine/tween/tween_service.h"

#include "game/combat/enemyhealth.h"
#include "game/combat/moveup.h"
#include "game/levels/level_table.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

// Builds the gate, the rammer and the enemies of one level from the level table. A test sets the
// rammer's speed, passes an enemy's collider to enemyhealth, and then reads the bar, the count and
// the gate, which moveup drives.
class RammingTest : public GameTest {
protected:
    void start(int level) {
        // A test that starts several levels in a row would otherwise keep pointers to the
        // colliders of the level before.
        enemies.clear();
        d = build_director(world(), level);
        frames(1);
        // The batch stays open until all references are set, so the components do not start on
        // half-filled lists.
        world().begin_batch();
        gate = make("Gate");
        booms = make("Booms", gate);
        booms->transform().set_local_position(Vec3(0.0f, 14.0f, 0.0f));
        camera = make("GateCamera");
        camera->add_component<Camera>();
        camera->set_active(false);
        arrow = make("ExitArrow");
        arrow->set_active(false);
        up = gate->add_component<moveup>();
        up->win = ObjectRef(booms);
        up->camer = ObjectRef(camera);
        up->arrow = ObjectRef(arrow);
        // Slot 0 holds the player's vessel, so an enemy sits one place after its number. Enemy 3
        // uses barfilling[3] and fire[3], but cars[2] and car[4]. Enemy 0 has no place in cars.
        up->car.assign(25, ObjectRef());
        up->car[0] = ObjectRef(d.vessel);
        health = d.vessel->add_component<enemyhealth>();
        // The rammer: a vessel whose speed the test sets
        rammer = make("Rammer");
        auto* rb = rammer->add_component<Rigidbody>();
        rb->set_use_gravity(false);
        rammer->add_component<VehicleController>();
        health->player = ObjectRef(rammer);
        health->winpoint = ObjectRef(gate);
        health->barfilling.resize(24);
        health->fire.resize(24);
        health->cars.resize(23);
        // The row's ramming data is used without a check, so start may be called only for a level
        // that has it.
        for (const RammingEnemy& r : level_row(level).combat.ramming->enemies) {
            SceneObject* e = make("Enemy" + std::to_string(r.number));
            e->set_tag(std::string(r.tag));
            e->add_component<Rigidbody>()->set_kinematic(true);
            auto* c = e->add_component<BoxCollider>();
            enemies.push_back(c);
            health->barfilling[static_cast<size_t>(r.number)] = Ref<Image>(make("Bar")->add_component<Image>());
            SceneObject* f = make("Fire");
            f->set_active(false);
            health->fire[static_cast<size_t>(r.number)] = ObjectRef(f);
            if (r.number > 0) health->cars[static_cast<size_t>(r.number - 1)] = ObjectRef(e);
            up->car[static_cast<size_t>(r.number + 1)] = ObjectRef(e);
        }
        world().end_batch();
    }
    // Kit speed units are km/h
    void speed(float kmh) { rammer->get_component<Rigidbody>()->set_velocity(Vec3(0.0f, 0.0f, kmh / 3.6f)); }
    // Takes the enemy's number from the level table, not its position in enemies; the two can
    // differ.
    float bar(int number) { return health->barfilling[static_cast<size_t>(number)]->fill_amount(); }
    Director d;
    SceneObject *gate = nullptr, *booms = nullptr, *camera = nullptr, *arrow = nullptr, *rammer = nullptr;
    moveup* up = nullptr;
    enemyhealth* health = nullptr;
    std::vector<Collider*> enemies;
};

TEST_F(RammingTest, TheGateRisesAtStartAndLetsTheLevelsVesselsGo) {
    start(4);
    frames(1);
    // The rise is over within 5.1 s. Until then the enemies are held kinematic, and the raised
    // gate releases them.
    run_for(5.1f);
    EXPECT_NEAR(booms->transform().local_position().y, moveup::kRaised, 1e-3f);
    EXPECT_FALSE(enemies[0]->object().get_component<Rigidbody>()->is_kinematic());
    EXPECT_FALSE(enemies[1]->object().get_component<Rigidbody>()->is_kinematic());
    EXPECT_TRUE(d.pause_button_enabled());
}

TEST_F(RammingTest, LossesFollowTheTableAndFortyIsSlow) {
    struct Case {
        int level;
        int enemy; // index into the level's enemies
        float speed;
        float loss;
    };
    // A speed of 40 still counts as slow: on level 4 the first enemy loses 0.25 at 40 and 0.33 at
    // 41. Fast is not always worse, as the fourth enemy of level 12 loses 0.333 at 20 but 0.25 at
    // 60.
    const Case cases[] = {{4, 0, 41, 0.33f},  {4, 0, 40, 0.25f},   {4, 1, 50, 0.333f},
                          {12, 3, 60, 0.25f}, {12, 3, 20, 0.333f}, {12, 0, 60, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " enemy " + std::to_string(c.enemy));
        // Each case needs a full bar, because the expected value is one loss taken from 1, such as
        // 1 - 0.33 = 0.67.
        TearDown();
        SetUp();
        start(c.level);
        frames(1);
        speed(c.speed);
        health->on_trigger_enter(*enemies[static_cast<size_t>(c.enemy)]);
        const RammingEnemy* row = &level_row(c.level).combat.ramming->enemies[static_cast<size_t>(c.enemy)];
        EXPECT_NEAR(bar(row->number), 1.0f - c.loss, 1e-5f);
    }
}

TEST_F(RammingTest, BeatenEnemiesCountOnceBurnAndLowerTheGateAtTheLevelsCount) {
    start(4);
    frames(1);
    run_for(5.1f); // the gate is up
    // At 0.33 a ram the bar goes 0.67, 0.34, 0.01 and then empty on the fourth. The fifth meets an
    // empty bar and must not count again.
    for (int k = 0; k < 5; ++k) {
        // Set again before each ram, so that all of them are fast whatever the one before did to
        // the rammer.
        speed(60.0f);
        health->on_trigger_enter(*enemies[0]);
    }
    EXPECT_EQ(gm().enemy, 1) << "a ram on an empty bar counts nothing";
    frames(1);
    EXPECT_TRUE(health->fire[3]->active_self()) << "burning below 0.25";
    EXPECT_TRUE(enemies[0]->object().get_component<Rigidbody>()->is_kinematic());
    run_for(3.1f);
    EXPECT_FALSE(enemies[0]->object().active_self()) << "hidden 3 s after it was beaten";
    // One beaten enemy is not enough on this level, so the gate has not started down and its
    // camera is still off.
    EXPECT_FALSE(camera->active_self());
    // Three losses of 0.333 leave 0.001, so a fourth ram is needed to beat this enemy.
    for (int k = 0; k < 4; ++k) {
        speed(60.0f);
        health->on_trigger_enter(*enemies[1]);
    }
    EXPECT_EQ(gm().enemy, 2);
    EXPECT_TRUE(logs_.contains("ok"));
    EXPECT_TRUE(camera->active_self()) << "the cut-away shows the gate going down";
    EXPECT_FALSE(d.pause_button_enabled());
    run_for(5.1f);
    EXPECT_NEAR(booms->transform().local_position().y, moveup::kLowered, 1e-3f);
    EXPECT_FALSE(camera->active_self());
    // The camera is not just switched off when the gate is down; its depth is also set to -2.
    EXPECT_FLOAT_EQ(camera->get_component<Camera>()->depth, -2.0f);
    EXPECT_TRUE(d.pause_button_enabled()) << "the pause button comes back when the gate is down";
}

TEST_F(RammingTest, OnLevelOneTheSkiffLowersTheGateItself) {
    start(1);
    frames(1);
    run_for(5.1f);
    // No speed is set, so these are slow rams. Three of them leave the bar below 0.3 but not
    // empty, and the fourth beats the skiff.
    for (int k = 0; k < 3; ++k)
        health->on_trigger_enter(*enemies[0]);
    EXPECT_FALSE(camera->active_self());
    frames(1);
    EXPECT_TRUE(health->fire[0]->active_self()) << "burning below 0.3";
    health->on_trigger_enter(*enemies[0]);
    EXPECT_TRUE(arrow->active_self());
    // The skiff disappears inside the ram that beats it, without the 3 s delay the counted enemies
    // have.
    EXPECT_FALSE(enemies[0]->object().active_self());
    EXPECT_TRUE(camera->active_self());
    EXPECT_EQ(gm().enemy, 0) << "the skiff is not counted";
}

} // namespace
} // namespace th::test
