/*
 * Steps a small world and checks how Animation plays clips and how Animator keeps its parameters.
 * lid_clip() supplies a clip whose pose at a given time can be worked out by hand, and make_box()
 * the object tree its track points into. Tests that need exact steps call advance() on the
 * component, while the others use frame() or run_for(), which also move the clock that Recorder
 * stamps its calls with. Scene tests feed JSON through load() and look at the result or the list
 * of faults.
 */
#include <cmath>

#include "engine/kits/animation/animation.h"

#include "tests/kits/kit_test_support.h"

namespace th {
namespace {

using kit_test::KitTest;
using kit_test::Recorder;

// Builds a clip with easy numbers: at 0.5 s the position is halfway from y 0 to y 2, so 1, the yaw
// is a quarter of 180, so 45, and the scale is 1.5. No length is set, so the tests expect it to
// end at its last key, 2 s.
AnimationClip lid_clip(WrapMode wrap = WrapMode::Once) {
    AnimationClip c;
    c.name = "Open";
    c.wrap = wrap;
    AnimationTrack t;
    t.path = "Lid";
    t.position = {{0.0f, Vec3(0, 0, 0)}, {1.0f, Vec3(0, 2, 0)}, {2.0f, Vec3(4, 2, 0)}};
    t.rotation = {{0.0f, Vec3(0, 0, 0)}, {2.0f, Vec3(0, 180, 0)}};
    t.scale = {{0.0f, Vec3(1, 1, 1)}, {2.0f, Vec3(3, 3, 3)}};
    t.active = {{0.0f, true}, {1.5f, false}};
    c.tracks.push_back(t);
    return c;
}

class AnimationTest : public KitTest {
protected:
    SceneObject* make_box() {
        SceneObject* box = world_.create_object("Box");
        world_.create_object("Lid", &box->transform());
        return box;
    }
};

TEST_F(AnimationTest, KeyframesBlendLinearlyAndTheActiveFlagSteps) {
    SceneObject* box = make_box();
    auto* anim = box->add_component<Animation>();
    anim->play_automatically = false;
    anim->clips.push_back(lid_clip());
    Transform& lid = *box->transform().find("Lid");
    ASSERT_TRUE(anim->play("Open"));

    struct Case {
        float at;
        Vec3 position;
        float yaw;
        float scale;
        bool active;
    };
    // Frames of 0.05 s land exactly on these times
    const Case cases[] = {{0.5f, {0, 1, 0}, 45, 1.5f, true},
                          {1.0f, {0, 2, 0}, 90, 2.0f, true},
                          {1.5f, {2, 2, 0}, 135, 2.5f, false},
                          {2.0f, {4, 2, 0}, 180, 3.0f, false}};
    float now = 0.0f;
    for (const Case& c : cases) {
        // Adding 0.05 repeatedly leaves a rounding error, so the loop stops 0.0001 s short of the
        // target. Without that margin a sum just below 0.5 would take an eleventh step and read
        // the pose at 0.55.
        while (now < c.at - 1e-4f) {
            anim->advance(0.05f);
            now += 0.05f;
        }
        SCOPED_TRACE("t = " + std::to_string(c.at));
        EXPECT_NEAR(glm::length(lid.local_position() - c.position), 0.0f, 1e-3f);
        EXPECT_NEAR(lid.local_euler_angles().y, c.yaw, 0.05f);
        EXPECT_NEAR(lid.local_scale().x, c.scale, 1e-3f);
        // The flag holds the value of the latest key reached instead of blending: it is still true
        // at 1.0 s, and the key at 1.5 s turns it off.
        EXPECT_EQ(lid.object().active_self(), c.active);
    }
    // A one-shot clip stops at its end and holds the last pose
    EXPECT_FALSE(anim->is_playing());
    anim->advance(1.0f);
    EXPECT_NEAR(lid.local_position().x, 4.0f, 1e-4f);
}

TEST_F(AnimationTest, SampleKeysClampsOutsideTheKeysAndHandlesOneKey) {
    // Time 0 lies before the first key and gives its value 1, time 2 is midway and gives 2, and
    // time 9 lies past the last key and gives 3.
    std::vector<Keyframe<Vec3>> keys = {{1.0f, Vec3(1, 0, 0)}, {3.0f, Vec3(3, 0, 0)}};
    Vec3 v;
    ASSERT_TRUE(sample_keys(keys, 0.0f, v));
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    ASSERT_TRUE(sample_keys(keys, 2.0f, v));
    EXPECT_FLOAT_EQ(v.x, 2.0f);
    ASSERT_TRUE(sample_keys(keys, 9.0f, v));
    EXPECT_FLOAT_EQ(v.x, 3.0f);
    std::vector<Keyframe<Vec3>> one = {{0.5f, Vec3(7, 7, 7)}};
    ASSERT_TRUE(sample_keys(one, 0.0f, v));
    EXPECT_FLOAT_EQ(v.y, 7.0f);
    // With no keys there is no value to give, so the result is false and a caller must check it
    // before using the output.
    EXPECT_FALSE(sample_keys(std::vector<Keyframe<Vec3>>{}, 0.0f, v));
}

TEST_F(AnimationTest, EventCallsAMethodOnAnotherObjectAtItsTime) {
    SceneObject* box = make_box();
    SceneObject* director = world_.create_object("GamePlay");
    auto* rec = director->add_component<Recorder>();
    auto* anim = box->add_component<Animation>();
    anim->play_automatically = false;
    AnimationClip c = lid_clip();
    c.events.push_back({1.0f, "ping", ObjectRef(director), {}});
    c.events.push_back({2.0f, "level", ObjectRef(director), MethodArg(7)});
    anim->clips.push_back(c);
    anim->play("Open");

    // 0.9 s stops short of the 1 s event and 0.2 s more ends at 1.1 s, so the call must fall in
    // between. Its recorded time may be off by up to one frame.
    run_for(0.9f);
    EXPECT_EQ(rec->count("ping"), 0);
    run_for(0.2f);
    ASSERT_EQ(rec->count("ping"), 1);
    EXPECT_NEAR(rec->calls[0].time, 1.0f, 1.0f / 60.0f + 1e-4f);
    // This runs to 3.1 s, past the clip's end at 2 s. The event lying exactly on the end must
    // still be sent, and ping must not repeat.
    run_for(2.0f);
    EXPECT_EQ(rec->count("ping"), 1);
    ASSERT_EQ(rec->count("level"), 1);
    EXPECT_EQ(std::get<int>(rec->calls[1].arg), 7);
}

TEST_F(AnimationTest, EventsRepeatPerCycleForEachWrapMode) {
    struct Case {
        WrapMode wrap;
        float event_time;
        int expected; // calls over 4.6 s of a 1 s clip
    };
    // Loop: once per cycle. Ping-pong: a middle event twice per turn (forward and back), an end event once
    const Case cases[] = {{WrapMode::Once, 0.5f, 1},      {WrapMode::ClampForever, 0.5f, 1},
                          {WrapMode::Loop, 0.5f, 5},      {WrapMode::Loop, 0.0f, 5},
                          {WrapMode::PingPong, 0.25f, 5}, {WrapMode::PingPong, 1.0f, 2},
                          {WrapMode::PingPong, 0.0f, 3}};
    // Within 4.6 s a loop passes 0.5 at 0.5, 1.5, 2.5, 3.5 and 4.5 s, five times. Ping-pong passes
    // 0.25 at 0.25, 1.75, 2.25, 3.75 and 4.25 s, its far end at 1 and 3 s, and its start at 0, 2
    // and 4 s, so an event at time 0 also counts when playback begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(wrap_mode_name(c.wrap)) + " event at " + std::to_string(c.event_time));
        SceneObject* o = world_.create_object("Spinner");
        auto* rec = o->add_component<Recorder>();
        auto* anim = o->add_component<Animation>();
        anim->play_automatically = false;
        AnimationClip clip;
        clip.name = "Spin";
        clip.length = 1.0f;
        clip.wrap = c.wrap;
        clip.events.push_back({c.event_time, "ping", {}, {}});
        anim->clips.push_back(clip);
        anim->play("Spin");
        // 46 steps of 0.1 s end 0.1 s past the last loop event at 4.5 s, so rounding cannot change
        // a count.
        for (int i = 0; i < 46; ++i)
            anim->advance(0.1f);
        EXPECT_EQ(rec->count("ping"), c.expected);
        world_.destroy(o);
        frame();
    }
}

TEST_F(AnimationTest, PlaysItsDefaultClipEachTimeItsObjectIsActivated) {
    SceneObject* box = make_box();
    auto* rec = box->add_component<Recorder>();
    box->set_active(false);
    auto* anim = box->add_component<Animation>();
    AnimationClip c = lid_clip();
    c.events.push_back({0.0f, "ping", {}, {}});
    anim->clips.push_back(c);
    anim->clip = "Open";
    run_for(0.5f);
    EXPECT_FALSE(anim->is_playing());
    EXPECT_EQ(rec->count("ping"), 0);

    box->set_active(true);
    EXPECT_TRUE(anim->is_playing("Open"));
    run_for(0.5f);
    EXPECT_EQ(rec->count("ping"), 1);

    box->set_active(false);
    EXPECT_FALSE(anim->is_playing());
    box->set_active(true);
    // Reactivation starts the clip from 0 again, so the event at time 0 is sent a second time and
    // the clip time is about 0.1 s, not 0.6 s. The tolerance is just over one frame.
    run_for(0.1f);
    EXPECT_EQ(rec->count("ping"), 2);
    EXPECT_NEAR(anim->clip_time(), 0.1f, 0.02f);
}

TEST_F(AnimationTest, HandlerThatStopsOrRemovesTheAnimationEndsThePass) {
    SceneObject* o = world_.create_object("Prop");
    auto* rec = o->add_component<Recorder>();
    auto* anim = o->add_component<Animation>();
    anim->play_automatically = false;
    AnimationClip c;
    c.name = "Burst";
    // Both events share one time, so the single 0.2 s step below crosses both in one pass. The
    // ping handler stops playback, and pong must then be dropped although it was already due.
    c.events = {{0.1f, "ping", {}, {}}, {0.1f, "pong", {}, {}}};
    anim->clips.push_back(c);
    rec->on_call = [&](const std::string& m) {
        if (m == "ping") anim->stop();
    };
    anim->play("Burst");
    anim->advance(0.2f);
    EXPECT_EQ(rec->count("ping"), 1);
    EXPECT_EQ(rec->count("pong"), 0);

    // Removing the object from a handler: nothing after it runs on the dead component
    rec->on_call = [&](const std::string&) { world_.destroy(o); };
    // The clip starts over, so the 0.2 s frame reaches the first event and the handler destroys
    // the object in the middle of the pass. The second frame steps the world once more after that.
    anim->play("Burst");
    frame(0.2f);
    frame();
    EXPECT_EQ(world_.find("Prop"), nullptr);
}

TEST_F(AnimationTest, ClipsLoadFromSceneWithEventTargets) {
    auto faults = load(R"({"objects": [
        {"name": "GamePlay", "components": [{"type": "Recorder"}]},
        {"name": "Cutscene", "components": [{"type": "Recorder"}, {"type": "Animation", "clip": "Take",
          "clips": [{"name": "Take", "wrap": "loop", "length": 1,
                     "tracks": [{"path": "Arm", "rotation": [[0, [0, 0, 0]], {"time": 1, "value": [90, 0, 0]}]}],
                     "events": [{"time": 0.5, "method": "level", "arg": 3, "target": "GamePlay"},
                                {"time": 0.75, "method": "ping"}]}]}],
         "children": [{"name": "Arm"}]}]})");
    // The streamed text is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    auto* rec = world_.find("GamePlay")->get_component<Recorder>();
    auto* anim = world_.find("Cutscene")->get_component<Animation>();
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->clips.size(), 1u);
    EXPECT_EQ(anim->clips[0].wrap, WrapMode::Loop);
    EXPECT_TRUE(anim->is_playing("Take"));
    run_for(2.0f);
    EXPECT_EQ(rec->count("level"), 2);
    EXPECT_EQ(std::get<int>(rec->calls[0].arg), 3);
    // No target: the animated object itself
    EXPECT_EQ(world_.find("Cutscene")->get_component<Recorder>()->count("ping"), 2);

    // The written form reads back the same
    Json written = FieldCodec<AnimationClip>::write(anim->clips[0]);
    EXPECT_EQ(written["events"][0]["target"], "GamePlay");
    EXPECT_EQ(written["tracks"][0]["path"], "Arm");
}

TEST_F(AnimationTest, BadClipsReportFileObjectAndField) {
    struct Case {
        const char* clip;
        const char* expect;
    };
    const Case cases[] = {
        {R"({"name": "A", "wrap": "bounce"})", "'wrap' must be"},
        {R"({"wrap": "loop"})", "a clip needs a 'name'"},
        {R"({"name": "A", "tracks": [{"position": [[0, [1, 2]]]}]})", "clip 'A' track 0 position key 0"},
        {R"({"name": "A", "events": [{"time": -1, "method": "x"}]})", "'time' must be a number >= 0"},
        {R"({"name": "A", "events": [{"time": 1, "method": "x", "target": "Nowhere"}]})", "dangling reference"},
        {R"({"name": "A", "tracks": [{"position": [[1, [0, 0, 0]], [0, [1, 1, 1]]]}]})", "not in time order"},
    };
    // Each bad clip is put into an otherwise valid scene. load() itself expects the load to
    // succeed, so the problem must come back in the fault list, naming the file, the object, the
    // field and the reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        std::string scene = std::string(R"({"objects": [{"name": "Door", "components": [{"type": "Animation",
            "clips": [)") + c.clip +
                            "]}]}]}";
        auto faults = load(scene);
        ASSERT_FALSE(faults.empty());
        EXPECT_TRUE(any_contains(faults, "test.json: object 'Door'")) << faults.front();
        EXPECT_TRUE(any_contains(faults, "Animation.clips")) << faults.front();
        EXPECT_TRUE(any_contains(faults, c.expect)) << faults.front();
        world_.destroy(world_.find("Door"));
        frame();
    }
}

TEST_F(AnimationTest, CopiedTemplateEventsTargetTheCopy) {
    SceneObject* prop = world_.create_object("Prop");
    SceneObject* inner = world_.create_object("Inner", &prop->transform());
    auto* inner_rec = inner->add_component<Recorder>();
    auto* anim = prop->add_component<Animation>();
    AnimationClip c;
    c.name = "Go";
    // The event points to a child inside the object being copied. After instantiate() the copy's
    // event must point to the copy's own Inner, or the ping would land on the original.
    c.events.push_back({0.1f, "ping", ObjectRef(inner), {}});
    anim->clips.push_back(c);
    SceneObject* copy = world_.instantiate(*prop);
    auto* copy_rec = copy->transform().find("Inner")->object().get_component<Recorder>();
    ASSERT_NE(copy_rec, nullptr);
    EXPECT_TRUE(copy->get_component<Animation>()->is_playing("Go"));
    // The original is switched off so that its own clip cannot ping inner_rec. A call counted
    // there would then have come from the copy.
    prop->set_active(false);
    run_for(0.3f);
    EXPECT_EQ(copy_rec->count("ping"), 1);
    EXPECT_EQ(inner_rec->count("ping"), 0);
}

TEST_F(AnimationTest, AnimatorParametersReadBackAndUnknownOnesWarn) {
    auto faults = load(R"({"objects": [{"name": "Man", "components": [{"type": "Animator", "parameters": [
        {"name": "Runing", "type": "bool", "value": true}, {"name": "Speed", "type": "float", "value": 1.5},
        {"name": "Lap", "type": "int"}, {"name": "Jump", "type": "trigger"}]}]}]})");
    ASSERT_TRUE(faults.empty()) << faults.front();
    auto* a = world_.find("Man")->get_component<Animator>();
    EXPECT_TRUE(a->get_bool("Runing"));
    a->set_bool("Runing", false);
    EXPECT_FALSE(a->get_bool("Runing"));
    EXPECT_FLOAT_EQ(a->get_float("Speed"), 1.5f);
    a->set_integer("Lap", 3);
    EXPECT_EQ(a->get_integer("Lap"), 3);
    a->set_trigger("Jump");
    // get_trigger() leaves the trigger set, while consume_trigger() returns it and clears it, so
    // the order of these checks matters.
    EXPECT_TRUE(a->get_trigger("Jump"));
    EXPECT_TRUE(a->consume_trigger("Jump"));
    EXPECT_FALSE(a->get_trigger("Jump"));

    log::Capture cap;
    a->set_bool("Walking", true);
    EXPECT_TRUE(logged(cap, "animation: object 'Man': Animator.set_bool: no parameter 'Walking'"));
    // A write of the wrong type is logged and dropped, so 2.0 does not turn the false bool into
    // true. Reading the float 1.5 as an integer gives 0, not a rounded value.
    a->set_float("Runing", 2.0f);
    EXPECT_TRUE(logged(cap, "parameter 'Runing' is a bool, not a float"));
    EXPECT_FALSE(a->get_bool("Runing"));
    EXPECT_EQ(a->get_integer("Speed"), 0);
}

} // namespace
} // namespace th
