/*
 * Gives UI tests a small world in which a pointer event travels from the input state to a recorded
 * method call. A test builds canvases, images and buttons, then uses the pointer helpers, each of
 * which starts an input frame, feeds in the changes and routes them through the UI system.
 * Bindings name their component and method as text, so the probe registers its methods under those
 * names. What they record goes into one list shared by the whole process, which setup and
 * clear_world both empty so that results do not leak between tests or table rows.
 */
#pragma once
// A small UI world for tests: a World, Clock, Input and UiSystem installed as the current ones, the UI and
// core types registered, a probe behaviour that records the methods bindings call, and pointer helpers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core_types.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_bindings.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"

namespace th::test {

// Records every call a binding makes, as "name" or "name(arg)"
class Probe : public Behaviour {
public:
    // Created on first use and returned by reference, so callers can clear it as well as read it.
    // Every probe writes here, whichever object it sits on.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> list;
        return list;
    }
    void okbtn() { calls().push_back("okbtn"); }
    void levelSetting(int level) { calls().push_back("levelSetting(" + std::to_string(level) + ")"); }
    void SetSoundsLevel(float level) { calls().push_back("SetSoundsLevel(" + format(level) + ")"); }
    void MusicController() { calls().push_back("MusicController"); }
    void onToggle(bool on) { calls().push_back(std::string("onToggle(") + (on ? "true" : "false") + ")"); }
    void gasDown() { calls().push_back("gasDown"); }
    void gasUp() { calls().push_back("gasUp"); }
    void brakeDown() { calls().push_back("brakeDown"); }
    void brakeUp() { calls().push_back("brakeUp"); }
    void named(std::string text) { calls().push_back("named(" + text + ")"); }

    // Fixed to two decimals so that expected strings are predictable: 0.5 gives 0.50. Text too
    // long for the buffer is cut short, not written past its end.
    static std::string format(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
        return buf;
    }

    // The text given to a binding must match a name here; a new recording method needs its own
    // line before a binding can name it.
    static void describe(TypeInfo<Probe>& t) {
        t.method("okbtn", &Probe::okbtn);
        t.method("levelSetting", &Probe::levelSetting);
        t.method("SetSoundsLevel", &Probe::SetSoundsLevel);
        t.method("MusicController", &Probe::MusicController);
        t.method("onToggle", &Probe::onToggle);
        t.method("gasDown", &Probe::gasDown);
        t.method("gasUp", &Probe::gasUp);
        t.method("brakeDown", &Probe::brakeDown);
        t.method("brakeUp", &Probe::brakeUp);
        t.method("named", &Probe::named);
    }
};

// Records the pointer hooks it receives, as "down:ID" and "up:ID:over" / "up:ID:away"
class HookProbe : public Behaviour {
public:
    // Kept per component, unlike the probe's shared list, so each hooked object has its own
    // record.
    std::vector<std::string> events;
    void on_pointer_down(const PointerEvent& e) override { events.push_back("down:" + std::to_string(e.pointer_id)); }
    void on_pointer_up(const PointerEvent& e) override {
        events.push_back("up:" + std::to_string(e.pointer_id) + (e.over ? ":over" : ":away"));
    }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        register_core_types(registry());
        register_ui_types(registry());
        // The registry outlives a single test, so the probe is added only the first time.
        if (!registry().find("Probe")) registry().add<Probe>("Probe");
        // The four setters receive addresses of fixture members, so they must be undone before the
        // fixture is destroyed.
        set_current_world(&world);
        set_clock(&clock);
        set_input(&in);
        set_ui(&system);
        Probe::calls().clear();
    }
    // Runs before the members are destroyed, so no current pointer is left referring to a dead
    // object.
    void TearDown() override {
        set_ui(nullptr);
        set_input(nullptr);
        set_clock(nullptr);
        set_current_world(nullptr);
    }

    SceneObject* canvas(const std::string& name, int sort_order = 0) {
        SceneObject* o = world.create_object(name);
        o->add_component<Canvas>()->sort_order = sort_order;
        return o;
    }
    // An object with a fixed-size rectangle centred on `center` of its parent, with an image
    SceneObject* image(SceneObject* parent, const std::string& name, Vec2 center, Vec2 size) {
        SceneObject* o = world.create_object(name, &parent->transform());
        // Anchored to the parent's lower-left corner, so directly under an outermost canvas the
        // centre is also the screen position.
        o->add_component<UiRect>()->set_fixed({0, 0}, size, center);
        o->add_component<Image>();
        return o;
    }
    Button* button(SceneObject* parent, const std::string& name, Vec2 center, Vec2 size, Binding binding) {
        SceneObject* o = image(parent, name, center, size);
        auto* b = o->add_component<Button>();
        b->on_click.push_back(std::move(binding));
        return b;
    }
    SceneObject* probe_object(const std::string& name = "GamePlay") {
        SceneObject* o = world.create_object(name);
        o->add_component<Probe>();
        return o;
    }
    // The argument is optional: levelSetting is given 7 this way, while okbtn needs none.
    static Binding call(SceneObject* target, const std::string& method, MethodArg arg = {}) {
        Binding b;
        b.target = ObjectRef(target);
        b.component = "Probe";
        b.method = method;
        b.arg = std::move(arg);
        return b;
    }

    // Removes every object (between the cases of a table) and forgets presses and calls
    void clear_world() {
        for (SceneObject* r : world.active_scene().roots())
            world.destroy(r);
        world.end_frame(clock.time());
        // A pointer still held at the end of one row must not carry its press into the next.
        system.clear_presses();
        calls().clear();
    }

    // One frame of pointer changes, routed
    void frame(const std::vector<Input::PointerChange>& changes) {
        in.begin_frame();
        // Changes are fed in order before a single routing call, so a press and release of one
        // pointer can share a frame.
        for (const auto& c : changes)
            in.pointer_event(c.id, c.position, c.down);
        system.route(world, in);
    }
    void down(Vec2 p, int id = 0) { frame({{id, p, true}}); }
    void up(Vec2 p, int id = 0) { frame({{id, p, false}}); }
    // Reports a new position without a press or release, so a held pointer stays held while it
    // slides.
    void move(Vec2 p, int id = 0) {
        in.begin_frame();
        in.pointer_move(id, p);
        system.route(world, in);
    }
    // Takes two frames, one for the press and one for the release.
    void tap(Vec2 p, int id = 0) {
        down(p, id);
        up(p, id);
    }
    std::vector<std::string>& calls() { return Probe::calls(); }

    // Members are destroyed in reverse order, so the UI system goes first and the world last.
    World world;
    Clock clock;
    Input in;
    UiSystem system;
};

} // namespace th::test
