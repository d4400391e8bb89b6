// The key focus: which buttons can take it, where a direction moves it, Enter and A pressing it through the tap
// path, when the keys drive instead, and the highlight in the draw list.
#include <algorithm>

#include "engine/ui/input_field.h"
#include "engine/ui/key_focus.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite_button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_draw_builder.h"

#include "tests/ui/ui_test_sprites.h"
#include "tests/ui/ui_test_support.h"

namespace th::test {
namespace {

// Feeds key, pad and stick events into the input, routes them through UiSystem one frame at a time
// and reads back which object has the focus and which calls were made. The first test needs no
// world and checks the choice of a neighbour on bare rectangles. The others go through the Focus
// fixture, where every frame is begin_frame, then the events, then route; the press and the
// release of a key normally fall in separate frames. Focus and held state carry over from frame to
// frame, so the steps inside a test depend on their order. The last test also builds the draw
// list.
Rect box(Vec2 center, Vec2 size = {160, 60}) {
    return Rect{center - size * 0.5f, center + size * 0.5f};
}

// Directions follow a y axis that grows upwards, so Down looks for smaller y.
TEST(FocusMoves, ADirectionGoesToTheNearestButtonThatWay) {
    struct Case {
        const char* label;
        Rect from;
        std::vector<Rect> others;
        FocusDirection direction;
        int expected; // index into others, -1: stays
    };
    // In the first case the centres are about 172 and 220 units away, so plain distance would pick
    // index 0; the one straight below wins all the same. In the fourth the boxes span y 370 to 430
    // and 362 to 422: they overlap, so the neighbour does not count as below.
    const Case cases[] = {
        {"straight below beats a nearer one off to the side",
         box({640, 400}),
         {box({780, 300}), box({640, 180})},
         FocusDirection::Down,
         1},
        {"the nearest of a row to the right",
         box({200, 400}),
         {box({800, 400}), box({500, 400})},
         FocusDirection::Right,
         1},
        {"left, not right", box({640, 400}), {box({900, 400}), box({300, 410})}, FocusDirection::Left, 1},
        {"a neighbour in the same row a little lower is not below",
         box({300, 400}),
         {box({700, 392})},
         FocusDirection::Down,
         -1},
        {"at the top edge it stays", box({640, 600}), {box({640, 300}), box({300, 500})}, FocusDirection::Up, -1},
        {"a button far to the side but wholly below is still reached",
         box({640, 400}),
         {box({100, 200})},
         FocusDirection::Down,
         0},
        {"the one in the cone wins over a nearer one only wholly below",
         box({640, 400}),
         {box({300, 300}), box({700, 100})},
         FocusDirection::Down,
         1},
        {"nothing to choose from", box({640, 400}), {}, FocusDirection::Right, -1},
    };
    for (const Case& c : cases) {
        std::vector<Rect> all = c.others;
        all.push_back(c.from); // the focused button is among the candidates, as it is in the game
        // The focused box sits at the end of the list, so choosing itself would return
        // others.size(). With no others that is 0, where -1 is expected.
        EXPECT_EQ(nearest_in_direction(c.from, all, c.direction), c.expected) << c.label;
    }
    // The distances are far off for the first, about 45 for (600, 380) and 60 for (700, 360), so
    // index 1 wins. An empty list gives -1.
    EXPECT_EQ(nearest_to({640, 360}, {box({100, 100}), box({600, 380}), box({700, 360})}), 1);
    EXPECT_EQ(nearest_to({640, 360}, {}), -1);
}

// The helpers each route complete frames, so a test can mix them freely; only events that must
// share a frame are written out by hand.
class Focus : public UiFixture {
protected:
    // One frame with a key pressed, then one with it let go
    void key(const std::string& name) {
        // The release needs a frame of its own: a click completes there, and until then the button
        // stays pressed.
        hold(name);
        let_go(name);
    }
    // Leaves the key down when it returns, so the caller can look at the pressed state before
    // let_go().
    void hold(const std::string& name) {
        in.begin_frame();
        in.key_event(name, true);
        system.route(world, in);
    }
    void let_go(const std::string& name) {
        in.begin_frame();
        in.key_event(name, false);
        system.route(world, in);
    }
    // Presses and releases in two frames, as key() does, on pad 0.
    void pad(PadButton b) {
        in.begin_frame();
        in.pad_button(0, b, true);
        system.route(world, in);
        in.begin_frame();
        in.pad_button(0, b, false);
        system.route(world, in);
    }
    // A frame without events. Whatever was held or pushed before stays so.
    void idle() {
        in.begin_frame();
        system.route(world, in);
    }
    // An empty string stands for no focus, so tests can compare names without a null check.
    std::string focused() {
        SceneObject* f = system.key_focus();
        return f ? f->name() : "";
    }
    std::vector<std::string> candidates() {
        std::vector<std::string> names;
        for (const auto& c : system.focus_candidates(world))
            names.push_back(c.object->name());
        // Sorted by name, so the comparison does not depend on the order the system lists them in.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A menu: Play in the middle, Settings below it, Quit below that, Rate off to the right of Play
    void menu() {
        target = probe_object();
        root = canvas("Menu");
        // Play is 40 units from the middle of the screen at (640, 360) and Settings 80, which is
        // why the first key press in these tests lands on Play. call() makes each button show up
        // in calls() as "named(Play)" and so on.
        button(root, "Play", {640, 400}, {240, 80}, call(target, "named", std::string("Play")));
        button(root, "Settings", {640, 280}, {240, 80}, call(target, "named", std::string("Settings")));
        button(root, "Quit", {640, 160}, {240, 80}, call(target, "named", std::string("Quit")));
        button(root, "Rate", {1000, 420}, {120, 80}, call(target, "named", std::string("Rate")));
    }
    // Both stay null until menu() or the test itself sets them.
    SceneObject* target = nullptr;
    SceneObject* root = nullptr;
};

// Each object lacks one thing a candidate needs, so a name that turns up wrongly points at the
// rule that broke.
TEST_F(Focus, OnlyShownInteractableButtonsAPressCanReachTakeIt) {
    target = probe_object();
    root = canvas("Menu");
    auto make = [&](const std::string& name, Vec2 at) {
        return button(root, name, at, {100, 60}, call(target, "okbtn"));
    };
    make("Shown", {200, 600});
    make("Inactive", {400, 600})->object().set_active(false);
    make("RendererOff", {600, 600})->object().get_component<Image>()->set_enabled(false);
    make("NotInteractable", {800, 600})->interactable = false;
    make("ScaledAway", {1000, 600})->object().transform().set_local_scale(Vec3(0.0f));
    make("Covered", {200, 300});
    // Created after Covered and spanning (50, 200) to (350, 400), it lies on top of that button,
    // so a press there would not reach it.
    image(root, "Dialog", {200, 300}, {300, 200});
    make("ButtonDisabled", {400, 300})->set_enabled(false);
    // Focus is not for Button alone: a SpriteButton and a Toggle qualify, while the Slider, the
    // PointerBindings and the bare picture below do not.
    image(root, "SpriteBtn", {600, 300}, {100, 60})->add_component<SpriteButton>();
    image(root, "Toggle", {800, 300}, {100, 60})->add_component<Toggle>();
    image(root, "Slider", {1000, 300}, {100, 60})->add_component<Slider>();
    // A hold button on screen makes the keys drive, as a later test shows, yet focus_candidates
    // still lists the others.
    image(root, "Hold", {1000, 100}, {100, 60})->add_component<PointerBindings>();
    image(root, "Picture", {600, 100}, {100, 60});
    EXPECT_EQ(candidates(), (std::vector<std::string>{"Shown", "SpriteBtn", "Toggle"}));
}

TEST_F(Focus, TheFirstPressShowsItInTheMiddleAndDirectionsMoveItUntilAnEdge) {
    menu();
    idle();
    EXPECT_EQ(focused(), "") << "nothing shows before a key is used";
    key("down");
    EXPECT_EQ(focused(), "Play") << "the first press only shows the focus, nearest the middle";
    struct Step {
        const char* key;
        PadButton pad; // used when key is null
        const char* expected;
    };
    // The repeated rows are the edges: a second down on Quit, a second right on Rate and left from
    // Play must each leave the focus where it is. PadButton::Count only fills the unused field.
    const Step steps[] = {
        {"down", PadButton::Count, "Settings"}, {"down", PadButton::Count, "Quit"},
        {"down", PadButton::Count, "Quit"},     {nullptr, PadButton::DpadUp, "Settings"},
        {"up", PadButton::Count, "Play"},       {"right", PadButton::Count, "Rate"},
        {"right", PadButton::Count, "Rate"},    {nullptr, PadButton::DpadLeft, "Play"},
        {"left", PadButton::Count, "Play"},
    };
    for (const Step& s : steps) {
        if (s.key) {
            key(s.key);
        } else {
            pad(s.pad);
        }
        EXPECT_EQ(focused(), s.expected) << (s.key ? s.key : pad_button_name(s.pad));
    }
    EXPECT_TRUE(calls().empty()) << "moving presses nothing";

    // The stick moves one step per push: it must come back before it moves again
    in.begin_frame();
    // The steps above end on Play, and a negative LeftY means down, so one push lands on Settings.
    in.pad_axis(0, PadAxis::LeftY, -1.0f);
    system.route(world, in);
    EXPECT_EQ(focused(), "Settings");
    // No axis event comes in this frame, so the stick is still at -1.
    idle();
    EXPECT_EQ(focused(), "Settings") << "held, not pushed again";
    in.begin_frame();
    in.pad_axis(0, PadAxis::LeftY, 0.0f);
    system.route(world, in);
    in.begin_frame();
    // Only after the return to 0 does a push count again, and it need not go all the way: -0.9 is
    // enough.
    in.pad_axis(0, PadAxis::LeftY, -0.9f);
    system.route(world, in);
    EXPECT_EQ(focused(), "Quit");
}

// The keys press through a pointer id of their own, so the button's down and up hooks run just as
// they do for a finger.
TEST_F(Focus, EnterAndAPressTheFocusedButtonAsATapWould) {
    menu();
    auto* hooks = world.find("Settings")->add_component<HookProbe>();
    // The first press only shows the focus on Play; the second moves it to Settings.
    key("down");
    key("down");
    ASSERT_EQ(focused(), "Settings");

    hold("return");
    EXPECT_EQ(system.pressed_object(UiSystem::kKeyFocusPointer), world.find("Settings")) << "held down, as a finger";
    EXPECT_TRUE(calls().empty()) << "a click completes on release";
    let_go("return");
    EXPECT_EQ(calls(), std::vector<std::string>{"named(Settings)"});
    // -2 is the id of the key focus pointer. "over" marks a release on the button, which clicks;
    // the unplugged pad below ends in "away", which does not.
    EXPECT_EQ(hooks->events, (std::vector<std::string>{"down:-2", "up:-2:over"}));
    EXPECT_EQ(system.pressed_object(UiSystem::kKeyFocusPointer), nullptr);

    calls().clear();
    pad(PadButton::A);
    key("enter");
    EXPECT_EQ(calls(), (std::vector<std::string>{"named(Settings)", "named(Settings)"})) << "A and keypad Enter";

    // Down and up between two frames still clicks once
    calls().clear();
    in.begin_frame();
    // By the time route() runs the key is up again, so looking only at what is held would miss
    // this press.
    in.key_event("return", true);
    in.key_event("return", false);
    system.route(world, in);
    EXPECT_EQ(calls(), std::vector<std::string>{"named(Settings)"});

    // A pad unplugged while A holds the button lets go of it without clicking
    calls().clear();
    in.begin_frame();
    // Pad 5, where the other presses use pad 0: A works from either.
    in.pad_button(5, PadButton::A, true);
    system.route(world, in);
    ASSERT_EQ(system.pressed_object(UiSystem::kKeyFocusPointer), world.find("Settings"));
    // The pad goes without sending a release for A, so the removal itself has to end the press, or
    // Settings would stay held.
    in.begin_frame();
    in.pad_removed(5);
    system.route(world, in);
    EXPECT_EQ(system.pressed_object(UiSystem::kKeyFocusPointer), nullptr);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(hooks->events.back(), "up:-2:away");
}

// Covers the release as well: key() lets go in the next frame, and that must not click the button
// that has just been shown.
TEST_F(Focus, EnterWithNothingFocusedOnlyShowsTheFocus) {
    menu();
    key("return");
    EXPECT_EQ(focused(), "Play");
    EXPECT_TRUE(calls().empty());
}

TEST_F(Focus, WhileAHoldButtonCanBePressedOrTheKeysAreClaimedTheyDrive) {
    target = probe_object();
    SceneObject* hud = canvas("Hud");
    // An ordinary button within reach, so the empty focus below comes from the pedal and not from
    // a lack of candidates.
    button(hud, "PauseBtn", {1200, 660}, {80, 80}, call(target, "named", std::string("Pause")));
    image(hud, "Gas", {1100, 100}, {120, 120})->add_component<PointerBindings>();
    key("down");
    key("return");
    EXPECT_EQ(focused(), "") << "the pedal is on screen";
    EXPECT_TRUE(calls().empty());

    // The pause popup covers the pedal: its buttons navigate
    SceneObject* popup = canvas("Popup", 10);
    // Covers the whole 1280 by 720 screen from a canvas at 10, so neither the pedal nor PauseBtn
    // can be reached any more.
    image(popup, "Backdrop", {640, 360}, {1280, 720});
    button(popup, "Resume", {640, 400}, {240, 80}, call(target, "named", std::string("Resume")));
    button(popup, "Menu", {640, 280}, {240, 80}, call(target, "named", std::string("Menu")));
    // Navigation starts afresh here: this press only shows the focus, on Resume, which is 40 units
    // from the middle against 80 for Menu.
    key("down");
    EXPECT_EQ(focused(), "Resume");
    key("down");
    EXPECT_EQ(focused(), "Menu");

    // A behaviour that drives with the keys claims them for the next frame only
    system.claim_keys();
    // The claim covers this frame alone. The press is used up by it and does not move the focus
    // later.
    hold("up");
    EXPECT_EQ(focused(), "") << "claimed: not shown";
    // The next frame has no claim, so the focus shows again on the button it was on before.
    let_go("up");
    EXPECT_EQ(focused(), "Menu") << "shown again, not moved";
    key("up");
    EXPECT_EQ(focused(), "Resume") << "no claim this time";
}

// The focus is checked again in every frame, not only when a key is pressed, so it cannot stay on
// a button that is covered or hidden.
TEST_F(Focus, WhenItsButtonGoesAwayTheFocusMovesToWhatIsLeft) {
    menu();
    key("down");
    key("right");
    ASSERT_EQ(focused(), "Rate");
    // A dialog opens over the menu, with a button of its own
    SceneObject* dialog = canvas("Dialog", 5);
    // Hides the whole menu from presses, which leaves Ok as the only candidate.
    image(dialog, "Backdrop", {640, 360}, {1280, 720});
    button(dialog, "Ok", {640, 300}, {200, 80}, call(target, "okbtn"));
    idle();
    EXPECT_EQ(focused(), "Ok") << "without a key press";
    dialog->set_active(false);
    idle();
    // The choice is made from the middle of the screen, not from where the focus was: Settings is
    // only 20 units from Ok, but Play is nearest to (640, 360). Rate, focused before the dialog,
    // is not remembered.
    EXPECT_EQ(focused(), "Play");
}

TEST_F(Focus, TypingKeepsTheArrowsAndEnter) {
    menu();
    SceneObject* fo = image(root, "Name", {300, 600}, {300, 60});
    fo->add_component<InputField>();
    // Starts the edit; while it lasts the arrows belong to the field.
    tap({300, 600});
    key("down");
    EXPECT_EQ(focused(), "");
    key("return"); // ends the edit; the same press does not click
    EXPECT_TRUE(calls().empty());
    key("down");
    // Play and not Settings shows that the Enter before did not even bring up the focus; otherwise
    // this down would have moved it.
    EXPECT_EQ(focused(), "Play");
}

TEST_F(Focus, TheFocusedButtonIsFramedOverEverything) {
    menu();
    TestSprites sprites;
    UiDrawListBuilder builder;
    UiDrawList list;
    builder.build(world, system, in, sprites, list);
    // The size without any focus. Each build starts the list over, so the difference after the key
    // press is the frame alone.
    size_t plain = list.primitives.size();
    key("down");
    builder.build(world, system, in, sprites, list);
    ASSERT_EQ(list.primitives.size(), plain + 5) << "a glow and four sides";
    // Collects what was added at the end of the list, which is drawn last and so on top. Its
    // bounds lie 3 + 4 = 7 units outside Play: 520 - 7 = 513 and 440 + 7 = 447.
    std::vector<const UiPrimitive*> frame;
    for (size_t i = plain; i < list.primitives.size(); ++i) {
        // Object 0 belongs to nothing in the world, so these primitives cannot be taken for part
        // of the button.
        EXPECT_EQ(list.primitives[i].object, 0u) << "drawn by code";
        frame.push_back(&list.primitives[i]);
    }
    // Play spans (520, 360) to (760, 440); the frame sits 3 units out and is 4 wide
    EXPECT_EQ(bounds(frame), (Rect{{513, 353}, {767, 447}}));
    // (640, 400) is the centre of Play, where its label would be.
    EXPECT_FALSE(covers(*frame[1], {640, 400}) || covers(*frame[2], {640, 400})) << "the label stays readable";

    // Held by Enter, the button shows its pressed face
    hold("return");
    // This build replaces the list, so the pointers in frame are not read after it.
    builder.build(world, system, in, sprites, list);
    bool pressed_face = false;
    // One match is enough: in a face cut into slices, only one quad starts at the corner of the
    // sprite's cell.
    for (const UiPrimitive* p : primitives_of(list, *world.find("Play")))
        pressed_face |= p->texture.kind == UiTextureKind::Atlas &&
                        p->uvs[0] == Vec2(sprites.find("button_pressed")->uv.x, sprites.find("button_pressed")->uv.y);
    EXPECT_TRUE(pressed_face);
}

} // namespace
} // namespace th::test
