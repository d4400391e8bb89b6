// Bindings by name, sliders, toggles, text entry, fill amounts and the 2D toolkit.
#include <cmath>
#include <limits>

#include "engine/core/scene_file.h"
#include "engine/log/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_animation.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

#include "tests/ui/ui_test_support.h"

namespace th::test {
namespace {

using Widgets = UiFixture;

// The label "fixture.json" is what fault messages start with, and the binding-fault test below
// matches on it, so the two must change together.
SceneLoadResult load(World& world, const std::string& text) {
    return load_scene_text(world, text, "fixture.json", "");
}

// A selection screen: one level button bound by component and int argument, one by message
const char* kSelectionScene = R"({
  "scene": "Selection",
  "objects": [
    { "name": "GamePlay", "components": [ { "type": "Probe" } ] },
    { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Level3", "position": [300, 200, 0],
          "components": [
            { "type": "UiRect", "anchor_min": [0, 0], "anchor_max": [0, 0], "size": [100, 100] },
            { "type": "Image", "color": "#ffcc00" },
            { "type": "Button", "on_click": [
                { "target": "GamePlay", "component": "Probe", "method": "levelSetting", "arg": 3 } ] } ] },
        { "name": "Ok", "position": [600, 200, 0],
          "components": [
            { "type": "UiRect", "anchor_min": [0, 0], "anchor_max": [0, 0], "size": [100, 100] },
            { "type": "Image" },
            { "type": "Button", "on_click": [ { "target": "GamePlay", "method": "okbtn" } ] } ] } ] } ]
})";

// Each button is tapped at the position its scene entry gives, so the calls are reached through
// pointer input and not by invoking the bindings directly. The second binding names no component,
// so its method has to be found on the target by name alone.
TEST_F(Widgets, BindingsFromASceneCallMethodsByNameWithAnIntArgument) {
    SceneLoadResult r = load(world, kSelectionScene);
    ASSERT_TRUE(r.ok);
    // The streamed message is evaluated only when the expectation fails, and it fails only when
    // there is a fault, so front() is never called on an empty list.
    EXPECT_TRUE(r.faults.empty()) << r.faults.front();
    tap({300, 200});
    tap({600, 200});
    EXPECT_EQ(calls(), (std::vector<std::string>{"levelSetting(3)", "okbtn"}));

    // The runner finds widgets by the method and argument they call
    auto found = system.widgets_bound_to(world, "levelSetting", MethodArg(3));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->object().name(), "Level3");
    // An argument matches across types: the scene stores the integer 3 and the string "3" still
    // finds it. Leaving the argument out, as two lines below, matches on the method name alone.
    EXPECT_EQ(system.widgets_bound_to(world, "levelSetting", MethodArg(std::string("3"))).size(), 1u);
    EXPECT_TRUE(system.widgets_bound_to(world, "levelSetting", MethodArg(4)).empty());
    EXPECT_EQ(system.widgets_bound_to(world, "levelSetting").size(), 1u);
    // Widgets that cannot be clicked are left out
    world.find("Level3")->get_component<Button>()->interactable = false;
    EXPECT_TRUE(system.widgets_bound_to(world, "levelSetting").empty());
    // Scaling to zero leaves the button active and interactable, so this covers a different reason
    // for being unclickable than the flag set on Level3.
    world.find("Ok")->transform().set_local_scale({0, 0, 0});
    EXPECT_TRUE(system.widgets_bound_to(world, "okbtn").empty());
}

// Four buttons carry one kind of mistake each: a misspelt method on a named component, an unknown
// method with no component given, a target that does not exist, and a method that is a number.
// Nothing is tapped, so the faults have to come from loading alone.
TEST_F(Widgets, BindingFaultsAreReportedAtLoadWithFileObjectAndField) {
    const char* scene = R"({
      "scene": "Broken",
      "objects": [
        { "name": "GamePlay", "components": [ { "type": "Probe" } ] },
        { "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "A", "components": [ { "type": "Button", "on_click": [
                { "target": "GamePlay", "component": "Probe", "method": "okbnt" } ] } ] },
            { "name": "B", "components": [ { "type": "Button", "on_click": [
                { "target": "GamePlay", "method": "noSuchMethod" } ] } ] },
            { "name": "C", "components": [ { "type": "Button", "on_click": [
                { "target": "Nowhere", "method": "okbtn" } ] } ] },
            { "name": "D", "components": [ { "type": "Button", "on_click": [ { "method": 5 } ] } ] } ] } ]
    })";
    SceneLoadResult r = load(world, scene);
    // Exactly one fault per button is expected. Button D also lacks a target, yet its bad method
    // is the only thing reported for it.
    ASSERT_EQ(r.faults.size(), 4u);
    // Both pieces must occur in the same fault. Searching for them separately would pass when the
    // right message is attached to the wrong object.
    auto has = [&](const std::string& a, const std::string& b) {
        for (const auto& f : r.faults) {
            if (f.find(a) != std::string::npos && f.find(b) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(has("fixture.json: object 'UI/A': Button.on_click", "no method 'okbnt' on Probe"));
    EXPECT_TRUE(has("object 'UI/B': Button.on_click", "noSuchMethod"));
    EXPECT_TRUE(has("object 'UI/C': Button.on_click", "dangling reference 'Nowhere'"));
    EXPECT_TRUE(has("object 'UI/D': Button.on_click", "'method' must be a non-empty string"));
}

// The bindings are valid when button() builds them and are broken afterwards, so these failures
// can only show at the moment of the tap. Each of the three taps meets a different one, and none
// may reach a probe.
TEST_F(Widgets, AMissingTargetOrMethodWritesOneDebugLine) {
    SceneObject* target = probe_object();
    SceneObject* live = probe_object("Live");
    SceneObject* root = canvas("Canvas");
    Button* gone = button(root, "Gone", {200, 200}, {100, 100}, call(target, "okbtn"));
    // The log line expected below names the lost target as 'GamePlay', the path stored here, since
    // the object itself can no longer be asked for its name.
    gone->on_click[0].target_path = "GamePlay";
    Button* wrong = button(root, "Wrong", {400, 200}, {100, 100}, call(live, "okbtn"));
    wrong->on_click[0].method = "okbnt";
    Button* sleeping = button(root, "Sleeping", {600, 200}, {100, 100}, call(target, "okbtn"));
    sleeping->on_click[0].component.clear();

    // Capturing starts after the set-up. The count of three lines below covers all that is logged
    // from here on, so a tap that logged twice would fail the test.
    log::Capture log;
    world.destroy(target);
    // The frame is ended between destroying the target and the first tap, so the tap meets a
    // target that is already gone.
    world.end_frame(0);
    tap({200, 200});
    tap({400, 200});
    SceneObject* other = probe_object("Other");
    // This binding pointed at the destroyed target too. It is aimed at a live but inactive object
    // so that the third tap fails for being inactive and not for being gone.
    sleeping->on_click[0].target = ObjectRef(other);
    other->set_active(false);
    tap({600, 200});
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_NE(log.lines()[0].text.find("widget 'Canvas/Gone': target 'GamePlay' is gone; method 'okbtn'"),
              std::string::npos);
    EXPECT_NE(log.lines()[1].text.find("object 'Live': no method 'okbnt' on Probe"), std::string::npos);
    EXPECT_NE(log.lines()[2].text.find("object 'Other' is inactive; method 'okbtn'"), std::string::npos);
    EXPECT_TRUE(calls().empty());
}

// The button in the row calls a sibling inside the same row. After copying, the copy's binding
// must hold the copy's Receiver; if it still held the original's, every copied row would drive the
// first one.
TEST_F(Widgets, ACopiedTemplateBindsToItsOwnParts) {
    SceneObject* root = canvas("Canvas");
    SceneObject* row = world.create_object("Row", &root->transform());
    SceneObject* inner = world.create_object("Receiver", &row->transform());
    inner->add_component<Probe>();
    Button* b = button(row, "Btn", {100, 100}, {50, 50}, call(inner, "okbtn"));
    (void)b;
    SceneObject* copy = world.instantiate(*row, &root->transform());
    // Both look-ups start from the copy's own transform, because the canvas now holds two rows
    // whose children have the same names.
    Button* copied = copy->transform().find("Btn")->object().get_component<Button>();
    EXPECT_EQ(copied->on_click[0].target.get(), &copy->transform().find("Receiver")->object());
}

// The value is the pointer's share of the track, (x - 440) / 400: x = 540 gives 0.25 and x = 740
// gives 0.75. Only a changed value fires the binding, so five pointer steps on the track produce
// three calls.
TEST_F(Widgets, SliderFollowsTheHeldPointerAndFiresItsBinding) {
    SceneObject* target = probe_object();
    SceneObject* root = canvas("Canvas");
    // A 400 px track from x = 440 to 840
    SceneObject* track = image(root, "SoundsSlider", {640, 300}, {400, 40});
    auto* slider = track->add_component<Slider>();
    Binding b = call(target, "SetSoundsLevel");
    slider->on_value_changed.push_back(b);
    // A handle child: pressing it counts as pressing the slider
    SceneObject* handle = image(track, "Handle", {0, 20}, {30, 30});
    slider->handle_rect = Ref<UiRect>(handle->get_component<UiRect>());

    down({540, 300});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    // The pointer also moves 10 px vertically here, which must not affect a horizontal slider.
    move({740, 310});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // The handle is placed by its anchor, which takes the slider's share of the track, so it
    // follows without any pixel arithmetic in the test.
    EXPECT_FLOAT_EQ(handle->get_component<UiRect>()->anchor_min.x, 0.75f);
    move({740, 310}); // no change, no call
    move({2000, 0});  // beyond the end: clamped
    up({2000, 0});
    move({440, 300}); // released: no longer follows
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"SetSoundsLevel(0.25)", "SetSoundsLevel(0.75)", "SetSoundsLevel(1.00)"}));

    // Pressing on the handle moves it too
    calls().clear();
    down(UiSystem::screen_center(*handle));
    // The press lands on the handle's image but is owned by the track, the object that holds the
    // Slider.
    EXPECT_EQ(system.pressed_object(0), track);
    up(UiSystem::screen_center(*handle));

    // Code: set_value notifies (clamped), set_value_without_notify does not
    calls().clear();
    // Clamping comes before notifying: -3 becomes 0, so the listener hears 0.00. The silent call
    // that follows changes the value to 0.5 without adding a second entry.
    slider->set_value(-3);
    slider->set_value_without_notify(0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_EQ(calls(), std::vector<std::string>{"SetSoundsLevel(0.00)"});

    // Whole numbers over a dB range
    slider->min_value = -80;
    slider->max_value = 0;
    slider->whole_numbers = true;
    calls().clear();
    // One pixel past a quarter: (541 - 440) / 400 = 0.2525, which is -59.8 on a range from -80 to
    // 0 and rounds to -60. Without whole numbers the expectation would fail.
    tap({541, 300});
    EXPECT_FLOAT_EQ(slider->value(), -60.0f);
}

TEST_F(Widgets, DragSliderMovesItLikeADragUnlessSomethingCoversIt) {
    SceneObject* target = probe_object();
    SceneObject* root = canvas("Canvas");
    SceneObject* track = image(root, "Throttle", {640, 300}, {400, 40});
    auto* slider = track->add_component<Slider>();
    slider->on_value_changed.push_back(call(target, "SetSoundsLevel"));
    auto* hooks = track->add_component<HookProbe>();

    // The drag reports success, changes the value and fires the binding once with the final value.
    // The hooks on the same object see one press and one release, just as they would from a
    // pointer.
    EXPECT_TRUE(system.drag_slider(*slider, 0.35f));
    EXPECT_FLOAT_EQ(slider->value(), 0.35f);
    EXPECT_EQ(calls(), std::vector<std::string>{"SetSoundsLevel(0.35)"});
    EXPECT_EQ(hooks->events, (std::vector<std::string>{"down:-1", "up:-1:over"}));

    // The dialog spans x 240 to 1040 and y 60 to 660, so it hides the whole track (440 to 840 by
    // 280 to 320) and the drag has to be refused.
    SceneObject* dialog = image(root, "Dialog", {640, 360}, {800, 600});
    EXPECT_FALSE(system.drag_slider(*slider, 0.9f));
    // The dialog is hidden before the slider is disabled, so the second refusal can only come from
    // the interactable flag. The value staying at 0.35 shows that neither refused drag moved it.
    dialog->set_active(false);
    slider->interactable = false;
    EXPECT_FALSE(system.drag_slider(*slider, 0.9f));
    EXPECT_FLOAT_EQ(slider->value(), 0.35f);
}

// Both bindings fire on each change, in the order they were added. The second method takes no
// argument, so the toggle's state is dropped for it and it is still called.
TEST_F(Widgets, ToggleFlipsOnClickAndPassesItsState) {
    SceneObject* target = probe_object();
    SceneObject* root = canvas("Canvas");
    SceneObject* box = image(root, "MusicToggle", {300, 300}, {60, 60});
    auto* toggle = box->add_component<Toggle>();
    SceneObject* check = image(box, "Checkmark", {30, 30}, {40, 40});
    toggle->graphic = Ref<UiGraphic>(check->get_component<Image>());
    toggle->on_value_changed.push_back(call(target, "onToggle"));
    toggle->on_value_changed.push_back(call(target, "MusicController")); // takes no argument

    // The toggle starts on, so the first tap turns it off. It hides its graphic by disabling the
    // Image component, not by deactivating the object.
    tap({300, 300});
    EXPECT_FALSE(toggle->is_on());
    EXPECT_FALSE(check->get_component<Image>()->enabled());
    tap({300, 300});
    EXPECT_TRUE(toggle->is_on());
    // Of these three calls only the first notifies: it goes from on to off. The second changes the
    // state silently, and the third finds it already on. With the two taps that makes three
    // notifying changes and six recorded calls.
    toggle->set_is_on(false);
    toggle->set_is_on_without_notify(true);
    toggle->set_is_on(true); // unchanged: nothing fires
    EXPECT_EQ(calls(), (std::vector<std::string>{"onToggle(false)", "MusicController", "onToggle(true)",
                                                 "MusicController", "onToggle(false)", "MusicController"}));
    toggle->interactable = false;
    tap({300, 300});
    EXPECT_TRUE(toggle->is_on());
}

// Follows one edit from start to finish: text is ignored before focus, cut at the limit, shortened
// by backspace, and handed to the binding when focus is lost.
TEST_F(Widgets, InputFieldTakesTextWhileFocused) {
    SceneObject* target = probe_object();
    SceneObject* root = canvas("Canvas");
    SceneObject* fo = image(root, "name", {640, 500}, {300, 50});
    auto* field = fo->add_component<InputField>();
    auto* shown = world.create_object("Text", &fo->transform())->add_component<Text>();
    field->text_component = Ref<Text>(shown);
    field->character_limit = 5;
    Binding end = call(target, "named");
    field->on_end_edit.push_back(end);

    system.type_text("x");
    EXPECT_EQ(field->text(), "") << "typing without focus does nothing";
    tap({640, 500});
    EXPECT_TRUE(field->focused());
    // Seven letters against a limit of five: the surplus is dropped and "Capta" remains. The
    // backspace below then leaves "Capt".
    system.type_text("Captain");
    EXPECT_EQ(field->text(), "Capta");
    // The key press has to fall between begin_frame and route to count as new in this frame. It is
    // released afterwards so that the key is not still held during the next tap.
    in.begin_frame();
    in.key_event("backspace", true);
    system.route(world, in);
    in.key_event("backspace", false);
    // This reads the Text component, not the field, to show that the displayed text keeps up with
    // the edit.
    EXPECT_EQ(shown->text, "Capt");
    // Pressing elsewhere ends the edit
    tap({100, 100});
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(calls(), std::vector<std::string>{"named(Capt)"});
}

TEST_F(Widgets, FillAmountAndClipRectStayWithinTheirRange) {
    struct Case {
        float in, out;
    };
    // NaN compares false with every number, so a clamp made of plain comparisons can let it
    // through. It is expected to end up as 0.
    const Case cases[] = {{0.6f, 0.6f}, {-0.2f, 0.0f}, {1.5f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    Image img;
    for (const auto& c : cases) {
        img.set_fill_amount(c.in);
        EXPECT_FLOAT_EQ(img.fill_amount(), c.out) << c.in;
    }
    // Three hits of 0.4 empty a full health bar and leave it at 0
    img.set_fill_amount(1);
    // The bar goes 1, 0.6, 0.2 and then -0.2, which is clamped to 0.
    for (int hit = 0; hit < 3; ++hit)
        img.set_fill_amount(img.fill_amount() - 0.4f);
    EXPECT_FLOAT_EQ(img.fill_amount(), 0.0f);
    // A loading bar adding 0.065 per frame is exactly full after 16 frames
    img.set_fill_amount(0);
    // After 15 steps the bar is at 0.975. The sixteenth would make 1.04 and is clamped to 1.
    for (int f = 0; f < 16; ++f)
        img.set_fill_amount(img.fill_amount() + 0.065f);
    EXPECT_FLOAT_EQ(img.fill_amount(), 1.0f);

    img.fill_method = FillMethod::Horizontal;
    img.set_fill_amount(0.25f);
    // A quarter of the 400 px width is 100 px, measured from the left edge. With fill_origin set
    // to 1 the same 100 px are measured from the right edge, giving 400 to 500.
    EXPECT_EQ(img.filled_rect({{100, 0}, {500, 20}}), (Rect{{100, 0}, {200, 20}}));
    img.fill_origin = 1;
    EXPECT_EQ(img.filled_rect({{100, 0}, {500, 20}}), (Rect{{400, 0}, {500, 20}}));

    ClippedSprite bar;
    // The last two numbers are a size, not a corner, and are limited to what is left after the
    // offset: a width of 1.7 at x = 0 becomes 1, and 0.8 at x = 0.5 becomes 0.5. A negative height
    // becomes 0.
    bar.set_clip_rect({0, 0, 1.7f, 1});
    EXPECT_EQ(bar.clip_rect(), Vec4(0, 0, 1, 1));
    bar.set_clip_rect({0.5f, 0, 0.8f, -1});
    EXPECT_EQ(bar.clip_rect(), Vec4(0.5f, 0, 0.5f, 0));
    bar.set_clip_rect({0, 0, 0.3f, 1});
    // 0.3 of 200 px is 60, compared with a tolerance because 0.3 has no exact float form. The full
    // height is exact.
    Rect visible = bar.visible_rect({{0, 0}, {200, 10}});
    EXPECT_NEAR(visible.max.x, 60.0f, 1e-4f);
    EXPECT_EQ(visible.max.y, 10.0f);

    // The same clamp applies to values from a scene file
    SceneLoadResult r = load(world, R"({ "scene": "S", "objects": [ { "name": "Bar", "components": [
        { "type": "Image", "fill_method": "horizontal", "fill_amount": 3 },
        { "type": "ClippedSprite", "clip_rect": [0, 0, 2, 1] } ] } ] })");
    ASSERT_TRUE(r.faults.empty()) << r.faults.front();
    EXPECT_FLOAT_EQ(world.find("Bar")->get_component<Image>()->fill_amount(), 1.0f);
    EXPECT_EQ(world.find("Bar")->get_component<ClippedSprite>()->clip_rect(), Vec4(0, 0, 1, 1));
}

TEST_F(Widgets, GraphicsAreColourTweenTargets) {
    SceneObject* fade = image(canvas("Canvas"), "Fade", {640, 360}, {1280, 720});
    fade->add_component<HookProbe>();
    ColourTarget* target = fade->get_component<ColourTarget>();
    // Converting the Image pointer first lets the compiler adjust the address to the ColourTarget
    // part, so both sides compare the same subobject. This is an ASSERT because the pointer is
    // used on the next line.
    ASSERT_EQ(target, static_cast<ColourTarget*>(fade->get_component<Image>()));
    target->set_tween_colour({0, 0, 0, 0.25f});
    EXPECT_EQ(fade->get_component<Image>()->color, (Color{0, 0, 0, 0.25f}));
    auto* mesh = world.create_object("TimerText")->add_component<TextMesh>();
    EXPECT_EQ(mesh->object().get_component<ColourTarget>()->tween_colour(), (Color{1, 1, 1, 1}));
}

// At 10 frames per second each sprite lasts 0.1 s, and every step advances the clock by 0.05 s, so
// two steps show one new sprite.
TEST_F(Widgets, SpriteAnimationStepsTheSpriteAndStops) {
    SceneObject* o = world.create_object("animation1");
    auto* sprite = o->add_component<Sprite>();
    auto* anim = o->add_component<SpriteAnimation>();
    // None of the ids is 0, the value the sprite starts with, so an animation that has not begun
    // can be told apart from one on its first frame.
    anim->frames = {4, 5, 6};
    anim->fps = 10;
    world.run_starts();
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.begin_frame(0.05f);
            world.run_updates();
        }
    };
    step(4);
    EXPECT_EQ(sprite->sprite_id, 0) << "not playing until asked";
    // play() shows the first frame at once, without waiting for an update.
    anim->play();
    EXPECT_EQ(sprite->sprite_id, 4);
    step(2); // 0.1 s
    EXPECT_EQ(sprite->sprite_id, 5);
    step(4); // 0.3 s: wraps to the first frame
    EXPECT_EQ(sprite->sprite_id, 4);
    anim->stop();
    step(6);
    EXPECT_EQ(sprite->sprite_id, 4);
    EXPECT_FALSE(anim->playing());

    anim->loop = false;
    anim->play();
    // Twenty steps are a full second, far longer than the 0.3 s the three frames take, so a
    // looping animation would have moved on from the last sprite.
    step(20);
    EXPECT_EQ(sprite->sprite_id, 6);
    EXPECT_FALSE(anim->playing()) << "a one-shot animation stops on its last frame";
}

} // namespace
} // namespace th::test
