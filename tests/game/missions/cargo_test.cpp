/*
 * Checks the lift, the cargo swap and the trailer joint by calling the components' own methods and
 * trigger handlers directly. The lifter moves the arm and sets the shared up and down flags in
 * gm(); the cargo component acts on those flags while it is told that a tagged volume is touched,
 * and swaps which load objects are shown. Joining a trailer moves the stage in gm().i and freezes
 * the truck for about a second. Tests call start_level before building their own objects, because
 * the truck, cameras and widgets come from the Director it returns.
 */
#include "engine/tween/tween_service.h"

#include "game/vehicles/container.h"
#include "game/vehicles/jointed.h"
#include "game/vehicles/liftercontroller.h"
#include "game/vehicles/load.h"
#include "game/vehicles/moneybox.h"

#include "tests/game/missions/missions_fixture.h"

namespace th::test {
namespace {

class CargoTest : public MissionTest {
protected:
    SceneObject* arm_ = nullptr;
    liftercontroller* lifter_ = nullptr;
    load* cargo_ = nullptr;
    std::vector<SceneObject*> loads_;

    // Gives one arm, at its lowered height of 0.1, to both the lifter and the cargo component.
    // Loads 0 and 3 start shown, 1 and 2 hidden. Objects are appended to loads_, so a second call
    // within one test needs the list cleared first, or indexes 0 to 3 would still name the earlier
    // objects.
    void rig(Director& d) {
        arm_ = make("Arm", d.truck);
        arm_->transform().set_local_position(Vec3(0.0f, 0.1f, 0.0f));
        lifter_ = make("LiftPanel")->add_component<liftercontroller>();
        lifter_->up1 = ObjectRef(arm_);
        cargo_ = d.truck->add_component<load>();
        cargo_->up1 = ObjectRef(arm_);
        for (int k = 0; k < 4; ++k) {
            loads_.push_back(make("Cargo" + std::to_string(k), d.truck));
            loads_.back()->set_active(k == 0 || k == 3);
            cargo_->loads.emplace_back(loads_.back());
        }
    }
    SceneObject* volume(const std::string& tag) {
        SceneObject* v = make("Volume" + tag);
        v->set_tag(tag);
        v->add_component<BoxCollider>()->set_trigger(true);
        return v;
    }
    // Hands the collider straight to the handler, so a contact needs neither a physics step nor a
    // real overlap.
    void stay(SceneObject* v) { cargo_->on_trigger_stay(*v->get_component<Collider>()); }
    float arm_height() const { return arm_->transform().local_position().y; }
};

TEST_F(CargoTest, ArmRisesStopsAndLowersAtItsSpeed) {
    Director d = start_level(8);
    rig(d);
    lifter_->up();
    EXPECT_TRUE(gm().up);
    EXPECT_FALSE(gm().down);
    // One second at 0.05 units a second takes the arm from 0.1 to 0.15, so the stop that follows
    // is tested in mid-travel.
    run_for(1.0f);
    EXPECT_NEAR(arm_height(), 0.15f, 0.005f) << "0.05 units a second";
    lifter_->up2();
    EXPECT_FALSE(gm().up);
    run_for(1.0f);
    EXPECT_NEAR(arm_height(), 0.15f, 0.005f) << "stopped";
    lifter_->up();
    // Only 0.05 units remain, one second of travel. Running two seconds shows that the arm halts
    // at 0.2 instead of going on to 0.25.
    run_for(2.0f);
    EXPECT_NEAR(arm_height(), 0.2f, 0.001f) << "raised is local height 0.2";
    lifter_->down();
    run_for(3.0f);
    EXPECT_NEAR(arm_height(), 0.1f, 0.001f) << "lowered is local height 0.1";
}

TEST_F(CargoTest, LoweredSignalComesHalfASecondAfterLoweringEvenIfStopped) {
    Director d = start_level(8);
    rig(d);
    lifter_->down();
    run_for(0.2f);
    lifter_->up2();
    EXPECT_FALSE(gm().down);
    // This makes 0.2 + 0.35 = 0.55 seconds since down(), just past the half second, so stopping
    // the arm at 0.2 must not cancel the signal.
    run_for(0.35f);
    EXPECT_TRUE(gm().down);
}

TEST_F(CargoTest, LoweringInAVolumeSwapsTheCargoAndGivesControlBack) {
    struct Case {
        const char* tag;
        int hidden;
        int shown;
        // The pointer to member lets one loop check a different completion flag for each tag.
        bool load::*done;
    };
    const Case cases[] = {{"up", 0, 1, &load::check}, {"down", 1, 2, &load::check1}, {"up1", 3, 1, &load::check2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Each case needs a fresh world, since the completion flags and shown loads of the case
        // before would spoil the next one.
        TearDown();
        SetUp();
        loads_.clear();
        Director d = start_level(8);
        rig(d);
        // The "down" case hides load 1, so it must start shown; the other two cases show load 1,
        // so it must start hidden for the change to be visible.
        loads_[1]->set_active(c.hidden == 1);
        for (int k = 0; k < 4; ++k)
            d.widgets[static_cast<size_t>(k)]->transform().set_local_scale(Vec3(0.0f));
        SceneObject* v = volume(c.tag);
        stay(v);
        EXPECT_FALSE(cargo_->*c.done) << "nothing happens before the arm is lowered";
        gm().down = true;
        stay(v);
        EXPECT_TRUE(cargo_->*c.done);
        EXPECT_FALSE(loads_[static_cast<size_t>(c.hidden)]->active_self());
        EXPECT_TRUE(loads_[static_cast<size_t>(c.shown)]->active_self());
        EXPECT_FALSE(gm().down) << "the lowered state is used up";
        EXPECT_EQ(d.widgets[0]->transform().local_scale(), Vec3(1.0f)) << "unhide1 gives the controls back";
        EXPECT_EQ(d.widgets[3]->transform().local_scale(), Vec3(2.0f));
    }
}

TEST_F(CargoTest, RaisingLoadsOnceAndOnlyForTheVolumesOwnTag) {
    Director d = start_level(8);
    rig(d);
    SceneObject* up = volume("up");
    SceneObject* other = volume("crate");
    gm().up = true;
    stay(other);
    EXPECT_FALSE(cargo_->check || cargo_->check1 || cargo_->check2);
    stay(up);
    EXPECT_TRUE(cargo_->check);
    EXPECT_FALSE(cargo_->check1);
    EXPECT_FALSE(cargo_->check2);
    // Once per scene while raising
    loads_[0]->set_active(true);
    // Raising the flag again rules out a cleared flag as the reason why the second contact leaves
    // load 0 shown; what stops it is that check is already set.
    gm().up = true;
    stay(up);
    EXPECT_TRUE(loads_[0]->active_self());
}

TEST_F(CargoTest, JointSwitchesToTheThirdStageAndReleasesASecondLater) {
    Director d = start_level(9);
    auto* j = make("Trailer")->add_component<jointed>();
    SceneObject* plane = make("Plane");
    SceneObject* plan1 = make("Plan1");
    plan1->set_active(false);
    SceneObject* coll = make("Coll");
    SceneObject* icon = make("MapIcon");
    icon->set_active(false);
    j->player = ObjectRef(d.truck);
    j->plane = ObjectRef(plane);
    j->plan1 = ObjectRef(plan1);
    j->coll = ObjectRef(coll);
    j->cam = ObjectRef(d.follow_camera);
    j->map = ObjectRef(d.map);
    j->mapioc = ObjectRef(icon);
    j->cam1 = ObjectRef(d.ship_view);
    j->indicate = ObjectRef(d.indicate);
    j->brake = ObjectRef(d.widgets[1]);
    j->brake1 = ObjectRef(d.widgets[4]);
    // Hidden beforehand so that its return after the joint can be observed.
    d.map->set_active(false);
    SceneObject* hitch = volume("joint");
    SceneObject* other = volume("up");
    j->on_trigger_stay(*other->get_component<Collider>());
    EXPECT_EQ(gm().i, 1);
    // The stage goes from 1 directly to 3 within this call, while a volume with another tag left
    // it at 1.
    j->on_trigger_stay(*hitch->get_component<Collider>());
    EXPECT_EQ(gm().i, 3);
    EXPECT_TRUE(d.truck_body()->is_kinematic());
    EXPECT_FALSE(plane->active_self());
    EXPECT_FALSE(coll->active_self());
    EXPECT_TRUE(plan1->active_self());
    EXPECT_EQ(d.widgets[1]->transform().local_scale(), Vec3(0.0f));
    EXPECT_EQ(d.widgets[4]->transform().local_scale(), Vec3(0.8f));
    auto* follow = d.follow_camera->get_component<FollowCamera>();
    EXPECT_FLOAT_EQ(follow->distance, 25.0f);
    EXPECT_FLOAT_EQ(follow->height, 9.0f);
    run_for(1.05f);
    EXPECT_TRUE(d.map->active_self());
    EXPECT_TRUE(icon->active_self());
    EXPECT_FALSE(d.truck_body()->is_kinematic());
}

TEST_F(CargoTest, PropsBobAndRockWithinADegree) {
    start_level(3);
    SceneObject* box = make("Box");
    box->add_component<container>();
    SceneObject* cash = make("Cash");
    cash->add_component<moneybox>();
    float top = 0.0f;
    float low = 0.0f;
    float widest = 0.0f;
    for (int k = 0; k < 1000; ++k) {
        frames(1);
        top = std::max(top, box->transform().local_position().y);
        low = std::min(low, cash->transform().local_position().y);
        // Euler angles may be reported in 0 to 360, so a tilt of -1 degree reads as 359; the next
        // line folds it back to 360 - 359 = 1.
        Vec3 e = box->transform().local_euler_angles();
        float a = e.x > 180.0f ? 360.0f - e.x : e.x;
        widest = std::max(widest, a);
    }
    EXPECT_NEAR(top, 3.7f, 0.01f);
    EXPECT_NEAR(low, -0.505f, 0.01f);
    EXPECT_LE(widest, 1.001f);
    // The lower bound proves that the box really rocks; without it a motionless box would pass the
    // limit above.
    EXPECT_GT(widest, 0.9f);
}

} // namespace
} // namespace th::test
