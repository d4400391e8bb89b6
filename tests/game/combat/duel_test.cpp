// The cannon duel of levels 7 and 10: three hits sink a warship, two sunk ships win, and the player's own
// health (turret hits on the vessel's damage receiver) fails the level at 0.
#include "engine/kits/damage/damage.h"

#include "game/combat/damage_handler.h"
#include "game/combat/shiphealth.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

// Builds the whole duel in start() and not in SetUp, because the level number differs from case to
// case. Both ships share their markers, fires and bars, as either may be the one to finish the
// level.
class DuelTest : public GameTest {
protected:
    void start(int level) {
        d = build_director(world(), level);
        frames(1);
        enemybar = make("EnemyBars");
        one = make("Ship1Label", enemybar);
        two = make("Ship2Label", enemybar);
        first = ship("passangership1", "Projectile");
        second = ship("passangership2", "Projectile1");
        marker1 = make("Marker1", first);
        marker2 = make("Marker2", second);
        fire1 = make("Fire1", first);
        fire2 = make("Fire2", second);
        fire1->set_active(false);
        fire2->set_active(false);
        // Both ship() calls above must have run, since they fill h1 and h2. Each behaviour gets
        // both markers and both fires, not just its own.
        for (shiphealth* h : {h1, h2}) {
            h->enemybar = ObjectRef(enemybar);
            h->one = ObjectRef(one);
            h->two = ObjectRef(two);
            h->arr = {ObjectRef(marker1), ObjectRef(marker2)};
            h->fires = {ObjectRef(fire1), ObjectRef(fire2)};
            h->truck = ObjectRef(d.vessel);
            h->playerbar = ObjectRef(d.playerbar);
            h->toop = ObjectRef(d.topocontrol);
            for (int k = 0; k < 4; ++k)
                h->controls.emplace_back(d.widgets[static_cast<size_t>(k)]);
        }
        receiver = d.vessel->add_component<DamageHandler>();
        receiver->MaxHealth = 20.0f;
        receiver->CurrentHealth = 20.0f;
        receiver->player = ObjectRef(first);
        fill = make("Fill", d.playerbar);
        receiver->fillingbar = ObjectRef(fill);
        fill->add_component<ClippedSprite>();
    }
    // The name decides whether the behaviour is kept as h1 or h2; anything other than
    // "passangership1" goes to h2.
    SceneObject* ship(const std::string& name, const std::string& tag) {
        SceneObject* s = make(name);
        s->set_tag(tag);
        auto* h = s->add_component<shiphealth>();
        h->bar = Ref<Image>(make(name + "Bar")->add_component<Image>());
        (name == "passangership1" ? h1 : h2) = h;
        return s;
    }
    Director d;
    SceneObject *enemybar = nullptr, *one = nullptr, *two = nullptr, *first = nullptr, *second = nullptr;
    SceneObject *marker1 = nullptr, *marker2 = nullptr, *fire1 = nullptr, *fire2 = nullptr, *fill = nullptr;
    shiphealth* h1 = nullptr;
    shiphealth* h2 = nullptr;
    DamageHandler* receiver = nullptr;
};

TEST_F(DuelTest, ThreeHitsSinkAShipAndAnEmptyBarTakesNoMore) {
    start(7);
    // Each hit takes 0.4 off a full bar. The third would leave -0.2 and stops at 0, and the fourth
    // changes nothing.
    const float expected[] = {0.6f, 0.2f, 0.0f, 0.0f};
    for (float e : expected) {
        h1->damagehealth();
        EXPECT_NEAR(h1->health_bar_fill(), e, 1e-5f);
    }
    h1->ok1();
    EXPECT_TRUE(fire2->active_self()) << "the first ship's behaviour holds the second ship's fire too";
}

TEST_F(DuelTest, TwoSunkShipsWinTheLevelThroughTheOutcomeStep) {
    start(7);
    gm().i = 2;
    float t = gm().timer;
    // These references turn false once their object is destroyed, so they can be asked after the
    // sinking, when the plain marker pointers may no longer be used.
    ObjectRef m1(marker1);
    ObjectRef m2(marker2);
    gm().enemy = 1;
    h1->ist();
    // Just longer than the 0.75 s the sinking takes, so its end has been reached.
    run_for(0.8f);
    EXPECT_FALSE(one->active_self());
    EXPECT_TRUE(fire1->active_self());
    EXPECT_FALSE(m1) << "the first ship's marker is removed";
    EXPECT_FALSE(gm().gamewin) << "one ship down is not a win";
    // The count of sunk ships is raised before the second sinking starts, because reaching 2 is
    // what turns its end into a win.
    gm().enemy = 2;
    h2->second();
    run_for(0.5f);
    EXPECT_FALSE(gm().gamewin) << "the sinking takes 0.75 s";
    run_for(0.5f);
    EXPECT_FALSE(two->active_self());
    EXPECT_FALSE(m2);
    EXPECT_TRUE(gm().gamewin);
    EXPECT_FALSE(enemybar->active_self());
    // The clock has run for 1.8 s since t was taken, so 5 s of bonus leave about 3.2 s more than
    // before.
    EXPECT_GT(gm().timer, t + 3.0f) << "5 s of bonus on the countdown";
    run_for(3.0f);
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{2});
}

TEST_F(DuelTest, TurretHitsStepTheHealthBarAndAnEmptyBarFails) {
    struct Case {
        int level;
        int hits_to_fail; // damage events of 1 that empty the bar
    };
    // With damage of 1, each hit takes one part in MaxHealth off the bar: 20 hits at level 7 and
    // 15 at level 10.
    for (const Case& c : {Case{7, 20}, Case{10, 15}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        TearDown();
        SetUp();
        start(c.level);
        receiver->MaxHealth = c.level == 7 ? 20.0f : 15.0f;
        // The receiver keeps points and bar apart, and either can end the level. With 25 points,
        // the bar is sure to be the one that empties first.
        receiver->CurrentHealth = 25.0f; // the points outlast the bar
        // Counting from 1 stops one hit short, 19 at level 7, so the next single hit must be the
        // one that fails the level.
        for (int k = 1; k < c.hits_to_fail; ++k)
            deliver_damage(*d.vessel, 1.0f, first, damage_type::bullet);
        EXPECT_FALSE(gm().gameover) << "one hit left";
        EXPECT_GT(gm().playerhealth, 0.0f);
        Vec4 clip = fill->get_component<ClippedSprite>()->clip_rect();
        EXPECT_NEAR(clip.z, gm().playerhealth, 1e-5f) << "the bar shows the fraction";
        deliver_damage(*d.vessel, 1.0f, first, damage_type::bullet);
        EXPECT_TRUE(gm().gameover);
        EXPECT_EQ(gm().popcheck, 1);
        EXPECT_TRUE(logs_.contains("okkk"));
        EXPECT_FALSE(d.playerbar->active_self());
        // The widgets are hidden by a scale of 0 and not by deactivating them, so the scale is
        // what has to be checked.
        EXPECT_EQ(d.widgets[0]->transform().local_scale(), Vec3(0.0f)) << "ship mode hides the driving widgets";
        EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{4});
    }
}

TEST_F(DuelTest, HealthPointsRunningOutGoToTheDuelsDefeatAndAWonLevelIgnoresIt) {
    start(7);
    // Two hits take 2 points to exactly 0, which is not yet a defeat, and from there further hits
    // are ignored.
    receiver->CurrentHealth = 2.0f;
    deliver_damage(*d.vessel, 1.0f, first, damage_type::bullet);
    deliver_damage(*d.vessel, 1.0f, first, damage_type::bullet);
    EXPECT_FALSE(gm().gameover) << "0 is not below 0";
    deliver_damage(*d.vessel, 1.0f, first, damage_type::bullet);
    EXPECT_FALSE(gm().gameover) << "a receiver at 0 takes no more";
    // From half a point a hit of 1 goes to -0.5. Only by crossing below 0 in this way do the
    // points end the duel.
    receiver->CurrentHealth = 0.5f;
    gm().i = 2;
    deliver_damage(*d.vessel, 1.0f, first, damage_type::bullet);
    EXPECT_TRUE(logs_.contains("okkk1"));
    EXPECT_TRUE(gm().gameover);
    EXPECT_FALSE(d.topocontrol->active_self()) << "cannon mode hides the cannon panel";
    // Own shots never hurt, and a won level keeps its win
    TearDown();
    SetUp();
    start(7);
    // The vessel is named as the source of its own damage, so all 20 points must remain.
    deliver_damage(*d.vessel, 5.0f, d.vessel, damage_type::bullet);
    EXPECT_FLOAT_EQ(receiver->CurrentHealth, 20.0f);
    // Both ways into defeat are called directly after the win is set, and neither may overturn it.
    gm().gamewin = true;
    h1->gameover();
    receiver->gameover();
    EXPECT_FALSE(gm().gameover);
}

TEST_F(DuelTest, OtherLevelsKeepTheBarWhateverTheHits) {
    start(4);
    for (int k = 0; k < 30; ++k)
        deliver_damage(*d.vessel, 0.1f, first, damage_type::bullet);
    EXPECT_FLOAT_EQ(gm().playerhealth, 1.0f);
    EXPECT_FALSE(gm().gameover);
}

} // namespace
} // namespace th::test
