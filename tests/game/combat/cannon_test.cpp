// The playable cannon: aim limits held by tweens, the shot count and its counting rule, the shots-left display
// and the out-of-shots failure, the zoom.
#include "engine/tween/tween_service.h"

#include "game/vehicles/remainshoot.h"
#include "game/vehicles/shoot_from_mouse.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

// Puts a cannon with a muzzle 2 ahead of it into a level-2 scene. The ball is a template that the
// cannon copies for each shot, so the cases have to tell it apart from the copies.
class CannonTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        d = build_director(world(), 2);
        frames(1);
        barrel = make("Cannon");
        SceneObject* muzzle = make("Muzzle", barrel);
        muzzle->transform().set_local_position(Vec3(0.0f, 0.0f, 2.0f));
        // A template, as the scene keeps them: under the inactive templates root
        ball = world().create_object("Ball", &world().template_root()->transform());
        // Without gravity a shot keeps to the line of the barrel, so its position can be checked
        // along z alone.
        ball->add_component<Rigidbody>()->set_use_gravity(false);
        ball->add_component<SphereCollider>();
        cannon = barrel->add_component<ShootFromMouse>();
        cannon->weapon = ObjectRef(barrel);
        cannon->spawnProjectilePosition = Ref<Transform>(&muzzle->transform());
        cannon->projectile = ObjectRef(ball);
        cannon->projectileVelocity = 30.0f;
        cannon->projectileLife = 1.0f;
        // The frame has to run before the angles are set: the cannon takes up its start heading in
        // it and would undo a zero set earlier.
        frames(1);
        // At rest the barrel points along the level's start heading; these tests measure from straight ahead
        barrel->transform().set_local_euler_angles(Vec3(0.0f));
    }
    int balls() {
        int n = 0;
        world().for_each_object([&](SceneObject& o) {
            // Copies carry the template's name, so the template is left out by address. A ball
            // already marked for removal no longer counts.
            if (o.name() == "Ball" && &o != ball && !o.destroy_pending()) ++n;
        });
        return n;
    }
    Vec3 angles() {
        Vec3 e = barrel->transform().local_euler_angles();
        // Angles read back in 0 to 360, so an elevation of -10 arrives as 350. Folding values
        // above 180 gives the signed angle that the limits use.
        auto wrap = [](float a) { return a > 180.0f ? a - 360.0f : a; };
        return Vec3(wrap(e.x), wrap(e.y), wrap(e.z));
    }
    Director d;
    SceneObject* barrel = nullptr;
    SceneObject* ball = nullptr;
    ShootFromMouse* cannon = nullptr;
};

TEST_F(CannonTest, ElevationStopsAtItsLimitsAndStopHoldsTheBarrel) {
    cannon->up();
    EXPECT_TRUE(gm().up);
    run_for(1.0f);
    EXPECT_NEAR(angles().x, -10.0f, 0.5f) << "10 degrees a second";
    // Three seconds at 10 degrees each would reach -30, so -17 here shows the limit and not the
    // speed.
    run_for(2.0f);
    EXPECT_NEAR(angles().x, ShootFromMouse::kPitchUp, 0.01f) << "held at -17";
    cannon->down();
    EXPECT_FALSE(gm().up);
    run_for(0.5f);
    cannon->stop();
    // Half a second of lowering has brought the barrel to about -12. The value is taken after the
    // stop, so any drift in the next second shows.
    float held = angles().x;
    run_for(1.0f);
    EXPECT_NEAR(angles().x, held, 0.01f) << "stop pauses where the barrel is";
    cannon->down();
    run_for(2.0f);
    EXPECT_NEAR(angles().x, 0.0f, 0.01f);
    // Yaw turns at 20 a second, and the next direction press resumes a paused turn
    cannon->right();
    run_for(0.5f);
    cannon->stop();
    EXPECT_NEAR(angles().y, 10.0f, 0.5f);
    cannon->left();
    // The turn left starts from 10 and covers 20 degrees in the second, which ends at -10.
    run_for(1.0f);
    EXPECT_NEAR(angles().y, -10.0f, 0.5f);
}

TEST_F(CannonTest, EachShotSpawnsOneBallAndCounts) {
    gm().shoot = 5;
    cannon->shoot();
    EXPECT_TRUE(gm().shootcheck);
    EXPECT_EQ(gm().shoot, 4);
    EXPECT_TRUE(logs_.contains("bdfbdj"));
    EXPECT_EQ(balls(), 1);
    frames(2);
    SceneObject* copy = nullptr;
    world().for_each_object([&](SceneObject& o) {
        if (o.name() == "Ball" && &o != ball) copy = &o;
    });
    ASSERT_NE(copy, nullptr);
    // The muzzle is at z = 2, so any greater value means that the ball has left it.
    EXPECT_GT(copy->transform().position().z, 2.0f) << "pushed along the barrel";
    // The ball lives 1 s, and 1.2 s leaves a margin for whole frames.
    run_for(1.2f);
    EXPECT_EQ(balls(), 0) << "removed after its life";
}

TEST_F(CannonTest, ShootCountLowersFromOneOnlyAfterTheLastShot) {
    struct Case {
        int shots;
        bool fired_at_one;
        int after;
    };
    // A count of 1 stays at 1 until a shot has been fired at that count, then drops to 0. The
    // other counts fall by one each time, even 0, which goes to -1.
    const Case cases[] = {{5, false, 4}, {2, false, 1}, {1, false, 1}, {1, true, 0}, {0, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shots) + (c.fired_at_one ? " after a shot at 1" : ""));
        // Whether the last shot was fired is remembered in the component, so each row gets a new
        // one that has not fired.
        auto* fresh = barrel->add_component<ShootFromMouse>();
        fresh->weapon = cannon->weapon;
        fresh->spawnProjectilePosition = cannon->spawnProjectilePosition;
        fresh->projectile = cannon->projectile;
        gm().shoot = c.shots;
        if (c.fired_at_one) {
            fresh->SpawnProjectile();
            EXPECT_TRUE(fresh->last_shot_fired());
        }
        gm().shootcheck = true;
        fresh->shootcount();
        EXPECT_EQ(gm().shoot, c.after);
        // The check flag is cleared exactly when the count changed. In the row that stays at 1 it
        // has to remain set.
        EXPECT_EQ(gm().shootcheck, c.after == c.shots);
    }
}

TEST_F(CannonTest, ShotsLeftShowsTwoDigitsTurnsRedAtThreeAndFailsOnceAtZero) {
    EXPECT_EQ(remainshoot::format_count(5), "05");
    EXPECT_EQ(remainshoot::format_count(15), "15");
    // The sign comes in addition to the two digits, so -1 gives three characters.
    EXPECT_EQ(remainshoot::format_count(-1), "-01");
    SceneObject* label = make("Shots");
    auto* text = label->add_component<TextMesh>();
    label->add_component<remainshoot>()->shoot = Ref<TextMesh>(text);
    gm().shoot = 4;
    frames(1);
    EXPECT_EQ(text->text, "04");
    EXPECT_EQ(text->color, (Color{1, 1, 1, 1}));
    gm().shoot = 3;
    frames(1);
    EXPECT_EQ(text->color, (Color{1, 0, 0, 1}));
    // The last shot fired: the level fails, and only once however many frames pass
    gm().shoot = 0;
    frames(1);
    EXPECT_TRUE(gm().gameover);
    EXPECT_EQ(gm().popcheck, 1);
    EXPECT_EQ(d.director->active_popup_indices(), std::vector<int>{4});
    // Take the dialog down: nothing opens it again
    d.popup[4]->set_active(false);
    // The count is still 0 in all ten frames, so the failure has to remember that it was already
    // reported.
    frames(10);
    EXPECT_TRUE(d.director->active_popup_indices().empty()) << "the failed dialog opens once";
    EXPECT_EQ(text->text, "00");
}

TEST_F(CannonTest, NoFailureOnceTheLevelIsWon) {
    SceneObject* label = make("Shots");
    label->add_component<remainshoot>()->shoot = Ref<TextMesh>(label->add_component<TextMesh>());
    // The win is set before the count reaches 0, so the frames see an empty cannon in a level that
    // is already won.
    gm().gamewin = true;
    gm().shoot = 0;
    frames(2);
    EXPECT_FALSE(gm().gameover);
    EXPECT_TRUE(d.director->active_popup_indices().empty());
}

TEST_F(CannonTest, ZoomMovesTheMainCameraTowardItsTarget) {
    SceneObject* cam = make("CannonCamera");
    cam->set_tag("MainCamera");
    auto* c = cam->add_component<Camera>();
    c->field_of_view = 60.0f;
    // The level's follow camera is switched off so that main_camera() finds the one tagged here.
    d.follow_camera->set_active(false);
    cannon->camerzoomin();
    // Three seconds give the zoom time to settle from 60 to 40, and the same again on the way
    // back.
    run_for(3.0f);
    EXPECT_NEAR(world().main_camera()->field_of_view, 40.0f, 0.5f);
    cannon->camerzoomout();
    run_for(3.0f);
    EXPECT_NEAR(world().main_camera()->field_of_view, 60.0f, 0.5f);
}

} // namespace
} // namespace th::test
