// Pointer routing: the top-most drawn raycast target gets the press; clicks complete on release over the
// widget; every pointer is tracked on its own.
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_button.h"
#include "engine/ui/text.h"

#include "tests/ui/ui_test_support.h"

namespace th::test {
namespace {

using Routing = UiFixture;

// How a second graphic is placed over the button at (640, 360)
enum class Cover {
    None,
    LaterSibling,            // drawn after the button in the same canvas
    EarlierSibling,          // drawn before it
    HigherSortingOrder,      // drawn before it in hierarchy but with a higher sorting order
    HigherCanvas,            // on a canvas with a higher sort order
    LowerCanvas,             // on a canvas with a lower sort order
    LaterSiblingNoRaycast,   // on top but not a raycast target
    LaterSiblingRendererOff, // on top with its renderer switched off
    LaterSiblingInactive,    // on top but inactive
    LaterSiblingCanvasOff,   // on top, on a later canvas that is switched off
};

// The flag is checked twice per row: against the number of recorded calls and against the name of
// the object that would receive the press.
struct CoverCase {
    const char* label;
    Cover cover;
    bool button_clicked;
};

// Button and cover share the centre (640, 360), so a single tap point lies inside both, and only
// drawing order and the switches on the cover decide who gets the press.
TEST_F(Routing, ThePressGoesToTheTopMostDrawnRaycastTarget) {
    const CoverCase cases[] = {
        {"nothing on top", Cover::None, true},
        {"dialog drawn later in the canvas", Cover::LaterSibling, false},
        {"panel drawn earlier", Cover::EarlierSibling, true},
        {"earlier panel with a higher sorting order", Cover::HigherSortingOrder, false},
        {"dialog on a canvas with a higher sort order", Cover::HigherCanvas, false},
        {"panel on a canvas with a lower sort order", Cover::LowerCanvas, true},
        {"dialog that is not a raycast target", Cover::LaterSiblingNoRaycast, true},
        {"dialog whose renderer is off", Cover::LaterSiblingRendererOff, true},
        {"inactive dialog", Cover::LaterSiblingInactive, true},
        {"dialog on a switched-off canvas", Cover::LaterSiblingCanvasOff, true},
    };
    for (const auto& c : cases) {
        // Objects left from the previous row would still lie under the tap point, and its calls
        // would be counted again.
        clear_world();

        SceneObject* target = probe_object();
        SceneObject* root = canvas("Canvas", 0);
        SceneObject* early = nullptr;
        // These two covers must exist before the button, because siblings are drawn in hierarchy
        // order. The second one then has to rise above the button by sorting order alone.
        if (c.cover == Cover::EarlierSibling || c.cover == Cover::HigherSortingOrder) {
            early = image(root, "Panel", {640, 360}, {600, 400});
            if (c.cover == Cover::HigherSortingOrder) early->get_component<Image>()->sorting_order = 1;
        }
        button(root, "OkButton", {640, 360}, {200, 80}, call(target, "okbtn"));
        // The other covers are made after the button, so they would be on top unless a sort order
        // or a switch says otherwise. None and the two early covers fall to the default.
        switch (c.cover) {
        case Cover::LaterSibling: image(root, "Dialog", {640, 360}, {600, 400}); break;
        case Cover::HigherCanvas: image(canvas("Popup", 10), "Dialog", {640, 360}, {600, 400}); break;
        // Made last but still below: -10 against the button canvas's 0 shows that canvas sort
        // order outranks creation order.
        case Cover::LowerCanvas: image(canvas("Back", -10), "Panel", {640, 360}, {600, 400}); break;
        case Cover::LaterSiblingNoRaycast:
            image(root, "Dialog", {640, 360}, {600, 400})->get_component<Image>()->raycast_target = false;
            break;
        case Cover::LaterSiblingRendererOff:
            image(root, "Dialog", {640, 360}, {600, 400})->get_component<Image>()->set_enabled(false);
            break;
        case Cover::LaterSiblingInactive: image(root, "Dialog", {640, 360}, {600, 400})->set_active(false); break;
        case Cover::LaterSiblingCanvasOff: {
            SceneObject* popup = canvas("Popup", 10);
            image(popup, "Dialog", {640, 360}, {600, 400});
            // With sort order 10 this canvas would win the press if it were on, so the row fails
            // if the switch is ignored.
            popup->get_component<Canvas>()->set_enabled(false);
            break;
        }
        default: break;
        }
        tap({640, 360});
        EXPECT_EQ(calls().size(), c.button_clicked ? 1u : 0u) << c.label;
        // The name is read straight from the result, so a blocked row expects some other object as
        // receiver rather than null.
        EXPECT_EQ(system.receiver_at(world, {640, 360})->name() == "OkButton", c.button_clicked) << c.label;
    }
}

// A click needs both ends on the same widget, so the test tries press and release on it, release
// elsewhere, and press elsewhere.
TEST_F(Routing, AClickCompletesOnlyOnReleaseOverTheWidget) {
    SceneObject* target = probe_object();
    SceneObject* root = canvas("Canvas");
    Button* ok = button(root, "OkButton", {640, 360}, {200, 80}, call(target, "okbtn"));
    // A label on the button is hit first; the press still belongs to the button
    SceneObject* label = world.create_object("Label", &ok->transform());
    // The label has no rectangle of its own and therefore fills the button, which puts it under
    // the tap point.
    label->add_component<Text>()->text = "OK";

    down({640, 360});
    EXPECT_TRUE(calls().empty()) << "nothing fires on the press";
    // The press is recorded against the button's object, not against the label that was hit.
    EXPECT_EQ(system.pressed_object(0), &ok->object());
    up({640, 360});
    EXPECT_EQ(calls(), std::vector<std::string>{"okbtn"});

    calls().clear();
    down({640, 360});
    move({100, 100});
    up({100, 100});
    EXPECT_TRUE(calls().empty()) << "released away from the button";

    down({100, 100});
    move({640, 360});
    up({640, 360});
    EXPECT_TRUE(calls().empty()) << "pressed elsewhere, released over the button";

    // Down and up within one frame is a click too
    frame({{0, {650, 370}, true}, {0, {650, 370}, false}});
    EXPECT_EQ(calls(), std::vector<std::string>{"okbtn"});
}

TEST_F(Routing, TwoFingersHoldTwoButtonsIndependently) {
    SceneObject* target = probe_object();
    SceneObject* root = canvas("Canvas");
    // Makes a 150-pixel pedal with one binding for the press and one for the release. Both record
    // into the same probe, so the list also shows their order across pedals.
    auto hold = [&](const std::string& name, Vec2 at, const char* on_down, const char* on_up) {
        auto* pb = image(root, name, at, {150, 150})->add_component<PointerBindings>();
        pb->on_down.push_back(call(target, on_down));
        pb->on_up.push_back(call(target, on_up));
    };
    hold("Gas", {1100, 150}, "gasDown", "gasUp");
    hold("Brake", {900, 150}, "brakeDown", "brakeUp");

    // The pointer ids differ, so the second press must not replace the first.
    down({1100, 150}, 1);
    down({900, 150}, 2);
    EXPECT_EQ(calls(), (std::vector<std::string>{"gasDown", "brakeDown"}));
    // The gas finger slides off before lifting: its release still belongs to the gas pedal
    move({600, 400}, 1);
    up({600, 400}, 1);
    EXPECT_EQ(calls().back(), "gasUp");
    // Lifting finger 1 must leave the press held by finger 2 untouched.
    EXPECT_EQ(system.pressed_object(2)->name(), "Brake");
    up({900, 150}, 2);
    EXPECT_EQ(calls(), (std::vector<std::string>{"gasDown", "brakeDown", "gasUp", "brakeUp"}));
    EXPECT_EQ(system.pressed_object(1), nullptr);
    EXPECT_EQ(system.pressed_object(2), nullptr);
}

TEST_F(Routing, BehavioursOnTheReceiverGetPointerHooks) {
    SceneObject* root = canvas("Canvas");
    SceneObject* pedal = image(root, "Left", {200, 150}, {150, 150});
    // No binding is set up here: the hooks reach the behaviour because it sits on the object that
    // received the press.
    auto* hooks = pedal->add_component<HookProbe>();

    down({200, 150}, 3);
    up({200, 150}, 3);
    down({200, 150}, 4);
    // The pedal spans 125 to 275 by 75 to 225, so this release is outside it. The hook still runs,
    // but reports the pointer as away.
    up({700, 500}, 4);
    EXPECT_EQ(hooks->events, (std::vector<std::string>{"down:3", "up:3:over", "down:4", "up:4:away"}));

    // Disabled behaviours get nothing; an object that went inactive while held gets no release
    hooks->events.clear();
    hooks->set_enabled(false);
    tap({200, 150});
    EXPECT_TRUE(hooks->events.empty());
    hooks->set_enabled(true);
    down({200, 150});
    // The object is switched off between press and release, so only the press, from default
    // pointer 0, is recorded.
    pedal->set_active(false);
    up({200, 150});
    EXPECT_EQ(hooks->events, std::vector<std::string>{"down:0"});
}

// When both flags are false the button swallows the press: it is still hit, so the panel gets
// nothing, but it does not act.
struct StateCase {
    const char* label;
    // Runs after the button is built and before the tap. The table's lambdas capture nothing,
    // which lets them convert to this plain function pointer.
    void (*apply)(SceneObject& button_object);
    bool clicked;
    bool reaches_panel; // the press falls through to the panel below
};

TEST_F(Routing, DisabledInactiveAndHiddenWidgets) {
    const StateCase cases[] = {
        {"normal", [](SceneObject&) {}, true, false},
        {"not interactable: blocks, does nothing",
         [](SceneObject& o) { o.get_component<Button>()->interactable = false; }, false, false},
        {"button behaviour disabled: blocks, does nothing",
         [](SceneObject& o) { o.get_component<Button>()->set_enabled(false); }, false, false},
        {"renderer off: not hit", [](SceneObject& o) { o.get_component<Image>()->set_enabled(false); }, false, true},
        {"not a raycast target", [](SceneObject& o) { o.get_component<Image>()->raycast_target = false; }, false, true},
        {"inactive", [](SceneObject& o) { o.set_active(false); }, false, true},
        {"scaled to zero",
         [](SceneObject& o) {
             // Zero scale makes the rectangle empty, so it contains no point and the press goes to
             // what lies below.
             o.transform().set_local_scale({0, 0, 0});
         },
         false, true},
    };
    for (const auto& c : cases) {
        clear_world();

        SceneObject* target = probe_object();
        SceneObject* root = canvas("Canvas");
        // Made first, so it is drawn under the button, and larger, so it is under the tap point
        // too. Its own call, levelSetting(7), reveals a press that fell through.
        auto* panel_button = button(root, "Panel", {640, 360}, {800, 600}, call(target, "levelSetting", 7));
        Button* ok = button(root, "OkButton", {640, 360}, {200, 80}, call(target, "okbtn"));
        c.apply(ok->object());
        tap({640, 360});
        std::vector<std::string> expected;
        if (c.clicked) expected.push_back("okbtn");
        if (c.reaches_panel) expected.push_back("levelSetting(7)");
        EXPECT_EQ(calls(), expected) << c.label;
        (void)panel_button;
    }
}

TEST_F(Routing, SpriteButtonsAreClickableWhileEnabled) {
    SceneObject* target = probe_object();
    SceneObject* root = canvas("Canvas");
    SceneObject* pause = world.create_object("PauseBtn", &root->transform());
    // Anchored to the top-right corner with the centre 50 in from each edge: 1280 - 50 = 1230 and
    // 720 - 50 = 670.
    pause->add_component<UiRect>()->set_fixed({1, 1}, {80, 80}, {-50, -50});
    pause->add_component<Sprite>();
    auto* sb = pause->add_component<SpriteButton>();
    sb->on_click.push_back(call(target, "okbtn"));
    Vec2 at = UiSystem::screen_center(*pause);
    EXPECT_EQ(at, Vec2(1230, 670));

    tap(at);
    // The second tap must add nothing, so two taps leave a single call in the list.
    sb->set_enabled(false);
    tap(at);
    EXPECT_EQ(calls(), std::vector<std::string>{"okbtn"});
    // Switching its renderer off hides it from presses as well
    sb->set_enabled(true);
    // The button is enabled again first, so that the renderer alone can be what stops the tap.
    pause->get_component<Sprite>()->set_enabled(false);
    tap(at);
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(system.hit_test(world, at), nullptr);
}

TEST_F(Routing, DrawListOrdersCanvasesThenSortingOrderThenHierarchy) {
    // The canvas to be drawn last is created first, so creation order alone would give the wrong
    // list.
    SceneObject* top = canvas("Top", 5);
    SceneObject* back = canvas("Back", -1);
    image(top, "T1", {100, 100}, {10, 10});
    // Created after T1 but drawn before it, because -1 sorts below T1's default order.
    image(top, "T2", {100, 100}, {10, 10})->get_component<Image>()->sorting_order = -1;
    SceneObject* b1 = image(back, "B1", {100, 100}, {10, 10});
    // The centre is measured from B1's lower-left corner, (95, 95), so the child is centred on
    // (100, 100) as well. It is drawn right after its parent and before B2.
    image(b1, "B1child", {5, 5}, {10, 10});
    image(back, "B2", {100, 100}, {10, 10});
    image(back, "Hidden", {100, 100}, {0, 0}); // empty rectangles are not drawn

    std::vector<std::string> names;
    for (const auto& item : system.draw_list(world))
        names.push_back(item.graphic->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"B1", "B1child", "B2", "T2", "T1"}));
    // The list runs from back to front, so the hit goes to its last entry.
    EXPECT_EQ(system.hit_test(world, {100, 100})->name(), "T1");
}

} // namespace
} // namespace th::test
