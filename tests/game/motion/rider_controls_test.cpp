/*
 * Checks how pressed controls turn into bike and cycle motion, and how mission volumes reach the
 * level's director. A press by itself leaves a pedal's `input` alone; the frames that follow ramp
 * it and write the result into the bike's fields, which the tests read with the bike's own
 * controller switched off. The mission tests call the trigger handler directly, then look at the
 * shared flags in the game manager and at the director's open popups.
 */
#include <cmath>

#include "engine/kits/bike/bike.h"
#include "engine/physics/collider.h"
#include "engine/ui/pointer_event.h"

#include "game/vehicles/bicycle_p_control.h"
#include "game/vehicles/capsule_man_controller1.h"
#include "game/vehicles/character_collider.h"
#include "game/vehicles/controller_bike_vok.h"
#include "game/visuals/loop_rotate_x.h"

#include "tests/game/motion/motion_fixture.h"

namespace th::test {
namespace {

class RiderTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        world().begin_batch();
        bike_object = make("Motorbike");
        bike = bike_object->add_component<BikeController>();
        bike->set_enabled(false); // the pedals alone act
        // All five carry the same behaviour and the same bike, so the object's name alone decides
        // what a pedal does. `PLAYER` is filled while the batch is open; a pedal left without it
        // logs a complaint.
        for (const char* role : {"Gas", "Brake", "Shift", "Left", "Right"}) {
            auto* p = make(role)->add_component<Controller_bike_vok>();
            p->PLAYER = ObjectRef(bike_object);
            pedals.push_back(p);
        }
        world().end_batch();
    }
    Controller_bike_vok* pedal(const std::string& role) {
        return world().find(role)->get_component<Controller_bike_vok>();
    }
    void press(const std::string& role, bool down) {
        PointerEvent e;
        if (down) {
            pedal(role)->on_pointer_down(e);
        } else {
            pedal(role)->on_pointer_up(e);
        }
    }
    SceneObject* bike_object = nullptr;
    BikeController* bike = nullptr;
    std::vector<Controller_bike_vok*> pedals;
};

TEST_F(RiderTest, PedalsFollowThePressAtTheirSensitivity) {
    press("Gas", true);
    // The input moves by 5 a second, or 5/60 a frame: 6 frames give 0.5, the next 12 would give
    // 1.5 and are clamped to 1, and the release falls at the same rate.
    run_for(0.1f);
    EXPECT_NEAR(pedal("Gas")->input, 0.5f, 1e-4f);
    EXPECT_NEAR(bike->forward_acceleration, 0.5f, 1e-4f);
    run_for(0.2f);
    EXPECT_FLOAT_EQ(pedal("Gas")->input, 1.0f) << "clamped at 1";
    press("Gas", false);
    run_for(0.1f);
    EXPECT_NEAR(pedal("Gas")->input, 0.5f, 1e-4f);
    run_for(0.1f);
    EXPECT_NEAR(pedal("Gas")->input, 0.0f, 1e-4f) << "0.2 s from full press to nothing";
}

TEST_F(RiderTest, BrakeOnlyBrakesWhileItsInputIsAboveZero) {
    bike->forward_acceleration = 0.7f;
    press("Brake", true);
    run_for(0.1f);
    EXPECT_FLOAT_EQ(bike->forward_acceleration, 0.0f);
    EXPECT_NEAR(bike->back_acceleration, -0.5f, 1e-4f);
    press("Brake", false);
    // 3 frames take the input from 0.5 to 0.25, so the brake still acts; the 6 after that would
    // pass 0, and there the braking ends.
    run_for(0.05f);
    EXPECT_LT(bike->back_acceleration, 0.0f) << "still braking while the input falls";
    run_for(0.1f);
    EXPECT_FLOAT_EQ(bike->back_acceleration, 0.0f) << "released at once when the input reaches 0";
}

TEST_F(RiderTest, ShiftAboveAThird) {
    press("Shift", true);
    frames(3); // 0.25
    EXPECT_FALSE(bike->shift);
    frames(2); // 0.42
    EXPECT_TRUE(bike->shift);
}

// The steer amount follows a steering pedal above 0.2, snaps to 0 with both below 0.1 and keeps its last value
// between
TEST_F(RiderTest, SteeringFollowsThePedalAboveTwoTenthsAndSnapsBackBelowOneTenth) {
    struct Case {
        float left, right;
        float steer_before, steer_after;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 0.0f, -0.5f}, {0.0f, 0.6f, 0.0f, 0.6f},    {0.05f, 0.05f, 0.7f, 0.0f},
        {0.15f, 0.0f, 0.7f, 0.7f}, {0.0f, 0.15f, -0.3f, -0.3f}, {0.25f, 0.0f, 0.9f, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " / " + std::to_string(c.right));
        // `steer_before` is planted so that a kept value can be told from a written one. With left
        // at 0.15 the planted 0.7 stays, at 0.25 a planted 0.9 is replaced by -0.25, and with both
        // at 0.05 it becomes 0. Left steers negative.
        bike->steer_amount = c.steer_before;
        pedal("Left")->input = c.left + 5.0f / 60.0f; // one released frame brings it to the case's value
        pedal("Right")->input = c.right + 5.0f / 60.0f;
        if (c.left == 0.0f) pedal("Left")->input = 0.0f;
        if (c.right == 0.0f) pedal("Right")->input = 0.0f;
        frames(1);
        EXPECT_NEAR(bike->steer_amount, c.steer_after, 1e-4f);
    }
}

TEST_F(RiderTest, APedalWithoutItsBikeSaysSoOnce) {
    auto* stray = place<Controller_bike_vok>("Gas2");
    frames(3);
    EXPECT_EQ(stray->input, 0.0f);
    // The fixture's own pedals have their bike, so the line naming PLAYER comes from the stray
    // one; three frames with a single line show that it is not logged per frame.
    int lines = 0;
    for (const auto& l : logs_.lines())
        lines += l.text.find("PLAYER") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(RiderTest, TheRiderFallsOffWhileTheSharedFallingFlagIsSet) {
    world().begin_batch();
    SceneObject* rider = make("Rider", bike_object);
    rider->transform().set_local_position(Vec3(0, 1, 0));
    auto* ragdoll = bike_object->add_component<RiderRagdoll>();
    ragdoll->rider = Ref<Transform>(&rider->transform());
    world().end_batch();
    frames(2);
    EXPECT_FALSE(ragdoll->detached());
    gm().falling = true;
    frames(1);
    EXPECT_TRUE(ragdoll->detached()) << "GameManager.falling drives the kit's ragdoll";
    gm().falling = false;
    frames(1);
    EXPECT_FALSE(ragdoll->detached());
    EXPECT_EQ(rider->transform().parent(), &bike_object->transform());
}

class CycleTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        world().begin_batch();
        cycle = make("ice cram cycle");
        wheels[0] = make("Plane033", cycle);
        wheels[1] = make("Plane034", cycle);
        control = cycle->add_component<CapsuleManController1>();
        world().end_batch();
    }
    // The unsigned angle from rest, read from the first wheel only. It cannot count full turns,
    // and the tests expect 30 degrees or less.
    float wheel_turn() const { return glm::degrees(glm::angle(wheels[0]->transform().local_rotation())); }
    SceneObject* cycle = nullptr;
    SceneObject* wheels[2] = {};
    CapsuleManController1* control = nullptr;
};

TEST_F(CycleTest, HoldButtonsMoveAndTurnTheCycle) {
    EXPECT_FLOAT_EQ(control->speed, 200.0f);
    EXPECT_FLOAT_EQ(control->speed1, 0.1f);
    control->movedown();
    run_for(1.0f);
    EXPECT_NEAR(cycle->transform().position().z, 2.0f, 1e-3f) << "2 units a second along its own forward";
    EXPECT_TRUE(logs_.contains("left"));
    control->moveup();
    control->rightdown();
    EXPECT_TRUE(logs_.contains("right"));
    // Ten frames of 0.8 degrees make 8. The wheels turn 150 degrees a second, so 25 here, and the
    // second of driving before added nothing to that. The 5 frames of left then take 4 degrees
    // back.
    frames(10);
    EXPECT_NEAR(cycle->transform().euler_angles().y, 8.0f, 1e-3f) << "0.8 degrees a frame";
    EXPECT_NEAR(wheel_turn(), 150.0f * 10.0f / 60.0f, 0.01f);
    control->rightup();
    EXPECT_TRUE(logs_.contains("right1"));
    control->leftdown();
    frames(5);
    EXPECT_NEAR(cycle->transform().euler_angles().y, 4.0f, 1e-3f);
    control->leftup();
    EXPECT_TRUE(logs_.contains("left2"));
}

TEST_F(CycleTest, LeftAndRightTogetherCancelAndTurnTheWheelsTwiceAsFast) {
    control->leftdown();
    control->rightdown();
    frames(6);
    // `remainder` maps a heading of 359.9995 to -0.0005, so a tiny error on either side of 0
    // passes. The wheels add up instead of cancelling: 2 * 150 * 6 / 60 = 30.
    EXPECT_NEAR(std::fabs(std::remainder(cycle->transform().euler_angles().y, 360.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(wheel_turn(), 2.0f * 150.0f * 6.0f / 60.0f, 0.01f);
}

TEST_F(MotionTest, ThePedalAnimatorSpinsAPedalRotatorAtTheBikeSpeed) {
    SceneObject* pedals = make("Pedals");
    world().begin_batch();
    SceneObject* cycle = make("Bicycle");
    auto* b = cycle->add_component<BikeController>();
    auto* p = cycle->add_component<bicycle_p_control>();
    p->pedal = ObjectRef(pedals);
    world().end_batch();
    ASSERT_NE(p->rotator(), nullptr);
    EXPECT_EQ(pedals->get_component<LoopRotate_X>(), p->rotator());
    // With the controller off, it does not recompute the speed set here before the frame in which
    // the animator copies it to the rotator.
    b->set_enabled(false);
    b->set_current_speed(14.0f);
    frames(1);
    EXPECT_FLOAT_EQ(p->rotator()->speed, 14.0f);
}

// The numbered mission volumes on their level, and every entry clearing the dialog flag
class CharacterTest : public MotionTest {};

TEST_F(CharacterTest, MissionVolumesCallTheDirectorOnTheirLevel) {
    struct Case {
        int level;
        const char* name;
        const char* tag;
        bool marker_hidden;
        bool dialog;
    };
    // The marker is hidden only when the tag is right and the volume's number is that of the
    // current level; rows three, four and six each break one of these. Of these rows, only the
    // level 8 match opens popup 2 as well.
    const Case cases[] = {
        {4, "Collider4", "MissionCollider", true, false},  {7, "Collider7", "MissionCollider", true, false},
        {4, "Collider5", "MissionCollider", false, false}, {4, "Collider4", "Untagged", false, false},
        {8, "Collider8", "MissionCollider", true, true},   {9, "Collider8", "MissionCollider", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.name + " " + c.tag);
        TearDown();
        SetUp();
        Director d = build_director(world(), c.level);
        frames(1);
        SceneObject* marker = d.level_roots[c.level];
        // The marker and the dialog flag are forced on first, so the trigger has something to
        // change. The flag ends up false even in the level 8 row, where a popup opens.
        marker->set_active(true);
        gm().b_IsDialogOpened = true;
        auto* character = place<characterCollider>("Character");
        SceneObject* volume = make(c.name);
        volume->set_tag(c.tag);
        character->on_trigger_enter(*volume->add_component<BoxCollider>());
        EXPECT_FALSE(gm().b_IsDialogOpened);
        EXPECT_TRUE(logs_.contains(std::string("BEFORE CONDITIOn") + c.name));
        EXPECT_EQ(!marker->active_self(), c.marker_hidden);
        auto popups = d.director->active_popup_indices();
        EXPECT_EQ(std::find(popups.begin(), popups.end(), 2) != popups.end(), c.dialog);
    }
}

TEST_F(CharacterTest, TheLevelEightWinWaitsOutAPauseAndNeverOpensOverAFailure) {
    for (bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "failed" : "paused");
        TearDown();
        SetUp();
        Director d = build_director(world(), 8);
        frames(1);
        if (failed) {
            gm().gameover = true;
        } else {
            d.director->PauseBtnUp();
        }
        auto* character = place<characterCollider>("Character");
        SceneObject* volume = make("Collider8");
        volume->set_tag("MissionCollider");
        character->on_trigger_enter(*volume->add_component<BoxCollider>());
        auto popups = d.director->active_popup_indices();
        EXPECT_EQ(std::find(popups.begin(), popups.end(), 2), popups.end()) << "no level complete now";
        // A win during a pause leaves `check1` at 2 while the popup waits for play to resume;
        // after a failure `check1` is 0 and no popup opens.
        EXPECT_EQ(gm().check1, failed ? 0 : 2);
        if (!failed) {
            d.director->ResumeBtnUp();
            frames(1);
            popups = d.director->active_popup_indices();
            EXPECT_NE(std::find(popups.begin(), popups.end(), 2), popups.end()) << "opened once play resumes";
        }
    }
}

} // namespace
} // namespace th::test
