// A game pad at the wheel: triggers on the pedals and the throttle bands, the stick on the steering and the
// cannon's aim, A firing, B and Start pausing, the pad and the keys sharing a control, unplugging mid-press, and
// the keys claimed from the menu focus while the player drives.
#include "engine/input/input.h"
#include "engine/ui/pointer_bindings.h"
#include "engine/ui/ui_system.h"

#include "game/vehicles/key_driving.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

// Records what the aim pad and the fire button call
class AimProbe : public Behaviour {
public:
    // The list is a function-local static, so it outlives the world of each test; start() empties
    // it, or calls from one test would show up in the next.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> list;
        return list;
    }
    void aim(std::string what) { calls().push_back(what); }
    // Bindings find the method by text, so the name given here must match b.method in add_cannon,
    // just as the registered name must match b.component.
    static void describe(TypeInfo<AimProbe>& t) { t.method("aim", &AimProbe::aim); }
};

class PadDrivingTest : public GameTest {
protected:
    // Must run before the other helpers, because keys and steer_left are null until it has built
    // the level. The AimProbe type is registered only if the registry lacks it, so a second call
    // is harmless there.
    void start(int level) {
        if (!registry().find("AimProbe")) registry().add<AimProbe>("AimProbe");
        AimProbe::calls().clear();
        d = build_director(world(), level);
        keys = d.gameplay->add_component<KeyDriving>();
        keys->throttle = ObjectRef(d.widgets[3]);
        keys->gas = ObjectRef(&d.gas->object());
        keys->brake = ObjectRef(&d.brake->object());
        SceneObject* left = make("SteerLeft", d.widgets[0]);
        steer_left = left->add_component<SteerControl>();
        steer_left->direction = -1.0f;
        keys->steerLeft = ObjectRef(left);
        // The new components get one frame before a test sends its first input.
        frames(1);
    }
    // Aim pad and fire button for cannon mode, calling the probe
    void add_cannon() {
        // Needs start() first, since the aim and fire references are written into keys.
        SceneObject* probe = make("Probe");
        probe->add_component<AimProbe>();
        // Each binding passes its text on to AimProbe::aim, so an event ends up as one entry in
        // calls(), in the order in which the events fired.
        auto bind = [probe](std::vector<Binding>& list, const std::string& what) {
            Binding b;
            b.target = ObjectRef(probe);
            b.component = "AimProbe";
            b.method = "aim";
            b.arg = what;
            list.push_back(b);
        };
        SceneObject* pad = make("AimPad");
        const char* names[4] = {"up", "down", "left", "right"};
        // Runs parallel to names: entry k of both must mean the same direction, or a push up would
        // be recorded under another name.
        ObjectRef* refs[4] = {&keys->aimUp, &keys->aimDown, &keys->aimLeft, &keys->aimRight};
        for (int k = 0; k < 4; ++k) {
            SceneObject* o = make(std::string("Aim") + names[k], pad);
            auto* w = o->add_component<PointerBindings>();
            bind(w->on_down, std::string(names[k]) + " down");
            bind(w->on_up, std::string(names[k]) + " up");
            *refs[k] = ObjectRef(o);
        }
        // Fire is bound to the click alone, so a press and release together record one "fire"
        // rather than a down and an up.
        auto* fire = make("Fire")->add_component<Button>();
        bind(fire->on_click, "fire");
        keys->fire = ObjectRef(&fire->object());
    }
    // One frame with the pad's change, then a fresh frame of input
    void axis(PadAxis a, float value) {
        // Every event comes from pad number 1, the number the unplugging test later removes.
        engine().input().pad_axis(1, a, value);
        frames(1);
        engine().input().begin_frame();
    }
    void button(PadButton b, bool down) {
        engine().input().pad_button(1, b, down);
        frames(1);
        engine().input().begin_frame();
    }
    void key(const std::string& name, bool down) {
        engine().input().key_event(name, down);
        frames(1);
        engine().input().begin_frame();
    }
    std::vector<std::string>& calls() { return AimProbe::calls(); }

    Director d;
    KeyDriving* keys = nullptr;
    SteerControl* steer_left = nullptr;
};

TEST_F(PadDrivingTest, OnTheVesselEachTriggerPullStepsOneThrottleBand) {
    start(1);
    ASSERT_FLOAT_EQ(d.throttle->value(), 0.35f);
    struct Step {
        PadAxis trigger;
        float value;
        float throttle;
        const char* label;
    };
    // A pull counts once until the trigger is let go. From rest 0.3 does nothing and 1.0 steps
    // 0.35 to 0.45. Easing to 0.45 still counts as held, so the step to 0.6 comes only after the
    // 0.0 in between. The rows build on each other and can't be reordered.
    const Step steps[] = {
        {PadAxis::RightTrigger, 0.3f, 0.35f, "a light touch is no pull"},
        {PadAxis::RightTrigger, 1.0f, 0.45f, "pulled: one band up"},
        {PadAxis::RightTrigger, 0.9f, 0.45f, "held: no more"},
        {PadAxis::RightTrigger, 0.45f, 0.45f, "eased but not let go"},
        {PadAxis::RightTrigger, 0.0f, 0.45f, "let go"},
        {PadAxis::RightTrigger, 0.8f, 0.6f, "pulled again"},
        {PadAxis::RightTrigger, 0.0f, 0.6f, "let go"},
        {PadAxis::LeftTrigger, 1.0f, 0.45f, "the left trigger steps down"},
        {PadAxis::LeftTrigger, 0.0f, 0.45f, "let go"},
        {PadAxis::LeftTrigger, 1.0f, 0.35f, "down again, to neutral"},
    };
    for (const Step& s : steps) {
        axis(s.trigger, s.value);
        EXPECT_FLOAT_EQ(d.throttle->value(), s.throttle) << s.label;
    }
    // The last row left this trigger pulled. It is released here, then two full pulls go from 0.35
    // through 0.45 to 0.6.
    axis(PadAxis::LeftTrigger, 0.0f);
    for (int pull = 0; pull < 2; ++pull) {
        axis(PadAxis::RightTrigger, 1.0f);
        axis(PadAxis::RightTrigger, 0.0f);
    }
    EXPECT_FLOAT_EQ(d.throttle->value(), 0.6f);
    // One more frame runs before the vessel's top speed is read, which is 60 at the 0.6 band.
    frames(1);
    EXPECT_FLOAT_EQ(d.vessel->get_component<VehicleController>()->top_speed, 60.0f) << "the steering took the band";
}

TEST_F(PadDrivingTest, OnTheTruckTheTriggersHoldThePedalsUntilThePadIsUnplugged) {
    start(8);
    axis(PadAxis::RightTrigger, 1.0f);
    EXPECT_TRUE(d.gas->pressed);
    EXPECT_GT(d.throttle->value(), 0.5f) << "taken out of neutral";
    axis(PadAxis::RightTrigger, 0.0f);
    EXPECT_FALSE(d.gas->pressed);
    // This trigger is never eased back, so the brake can come off below only through the
    // unplugging.
    axis(PadAxis::LeftTrigger, 1.0f);
    EXPECT_TRUE(d.brake->pressed);
    EXPECT_FALSE(d.gas->pressed);
    // Unplugged with the brake held: let go, not stuck on
    engine().input().pad_removed(1);
    // The removal is followed by a frame before the check, as the pedal is let go while driving is
    // updated.
    frames(1);
    EXPECT_FALSE(d.brake->pressed);
    EXPECT_EQ(engine().input().pad_count(), 0);
}

TEST_F(PadDrivingTest, TheStickSteersAndAControlHeldByAKeyAndThePadWaitsForBoth) {
    start(1);
    axis(PadAxis::LeftX, -1.0f);
    EXPECT_TRUE(steer_left->pressed);
    // The stick has not returned to centre here: -0.3 is already too small to hold the control.
    axis(PadAxis::LeftX, -0.3f);
    EXPECT_FALSE(steer_left->pressed) << "back inside the dead zone";

    // Key first, then the pad: the key's release leaves the pad holding it
    key("left", true);
    axis(PadAxis::LeftX, -1.0f);
    key("left", false);
    EXPECT_TRUE(steer_left->pressed);
    axis(PadAxis::LeftX, 0.0f);
    EXPECT_FALSE(steer_left->pressed);
    // Pad first, then the key
    button(PadButton::DpadLeft, true);
    // The "a" key works the same control as "left", so this also covers the second key.
    key("a", true);
    button(PadButton::DpadLeft, false);
    EXPECT_TRUE(steer_left->pressed);
    key("a", false);
    EXPECT_FALSE(steer_left->pressed);
}

TEST_F(PadDrivingTest, InCannonModeTheStickAimsAndAFiresWhileTheLevelRuns) {
    start(2);
    add_cannon();
    // Selects cannon mode; the frame after it runs with the new mode before any stick movement.
    gm().i = 2;
    frames(1);
    // Full positive LeftY means up. Centring the stick between directions is what yields each "up"
    // entry before the next "down".
    axis(PadAxis::LeftY, 1.0f);
    axis(PadAxis::LeftY, 0.0f);
    axis(PadAxis::LeftX, 1.0f);
    EXPECT_FALSE(steer_left->pressed) << "the stick aims, it does not steer";
    axis(PadAxis::LeftX, 0.0f);
    axis(PadAxis::RightTrigger, 1.0f);
    axis(PadAxis::RightTrigger, 0.0f);
    EXPECT_EQ(calls(), (std::vector<std::string>{"up down", "up up", "right down", "right up"}))
        << "the triggers do not aim";
    calls().clear();
    button(PadButton::A, true);
    button(PadButton::A, false);
    EXPECT_EQ(calls(), std::vector<std::string>{"fire"});
    calls().clear();
    // The calls were cleared just before, so an empty list at the end proves that neither A nor
    // Space fired under pause.
    gm().pause = true;
    button(PadButton::A, true);
    button(PadButton::A, false);
    key("space", true);
    key("space", false);
    EXPECT_TRUE(calls().empty()) << "paused: A and Space belong to the pause popup";
}

TEST_F(PadDrivingTest, BAndStartPauseARunningLevelAndResumeAPausedOne) {
    for (PadButton b : {PadButton::B, PadButton::Start}) {
        SCOPED_TRACE(pad_button_name(b));
        // Both buttons run inside one test, so the fixture is rebuilt by hand. The calls pair up
        // with the framework's own: its SetUp meets the first TearDown here, and the last SetUp
        // here meets its final TearDown.
        TearDown();
        SetUp();
        start(2);
        ASSERT_FALSE(gm().pause);
        button(b, true);
        button(b, false);
        EXPECT_TRUE(gm().pause);
        // The release just before makes this a new press, and the same button now resumes instead
        // of pausing.
        button(b, true);
        button(b, false);
        EXPECT_FALSE(gm().pause);
    }
}

TEST_F(PadDrivingTest, WhileDrivingTheKeysAreClaimedFromTheMenuFocus) {
    start(1);
    // A button the focus could take, on top of everything
    SceneObject* canvas = make("FocusCanvas");
    // The high sort order keeps other canvases from being the reason why the focus stays empty.
    canvas->add_component<Canvas>()->sort_order = 100;
    SceneObject* b = make("Probe Button", canvas);
    b->add_component<UiRect>()->set_fixed({0.5f, 0.5f}, {200, 80});
    b->add_component<Image>();
    b->add_component<Button>();
    key("down", true);
    key("down", false);
    EXPECT_EQ(engine().ui().key_focus(), nullptr) << "the arrows drive";
    gm().pause = true;
    // KeyDriving gets a frame with the pause on before the arrow arrives; the same key press then
    // reaches the focus.
    frames(1);
    key("down", true);
    key("down", false);
    EXPECT_EQ(engine().ui().key_focus(), b) << "paused: the arrows move the focus";
}

} // namespace
} // namespace th::test
