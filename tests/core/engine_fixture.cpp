/*
 * Implements the harness that lets tests run the object model without the game. Constructing an
 * Engine registers the test types, empties the shared hook log and makes its world, clock and
 * scheduler the current ones; destroying it undoes the wiring. Tests then step time through
 * frame(), whose fixed order decides the order of the entries that probes write to the log.
 */
#include "tests/core/engine_fixture.h"

namespace th::test {

// One log for the whole process, created on first use. It outlives each test, which is why the
// Engine constructor clears it.
HookLog& hook_log() {
    static HookLog log;
    return log;
}

void Probe::describe(TypeInfo<Probe>& t) {
    t.field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("anchor", &Probe::anchor)
        .field("targets", &Probe::targets)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint);
    t.method("ping", &Probe::ping)
        .method("ping_int", &Probe::ping_int)
        .method("ping_string", &Probe::ping_string)
        .method("blink", &Probe::blink);
}

// Writes its entry and then suspends, so each resume adds one: blink1, blink2, blink3. It is still
// suspended after the third entry and ends on the resume after that.
Routine Probe::blink() {
    for (int i = 1; i <= 3; ++i) {
        record("blink" + std::to_string(i));
        co_await next_frame();
    }
}

void register_test_types() {
    register_core_types(registry());
    // The registry is shared by all tests, so a second Engine finds the types in place. Probe
    // stands for all three, so a new test type belongs next to it below this check.
    if (registry().find("Probe")) {
        return;
    }
    registry().add<Probe>("Probe");
    registry().add<Mute>("Mute");
    registry().add<Echo>("Echo");
}

Engine::Engine() {
    register_test_types();
    hook_log().entries.clear();
    hook_log().actions.clear();
    set_current_world(&world);
    set_clock(&clock);
    set_scheduler(&scheduler);
    world.add_listener(&scheduler);
    world.content_dir = TIDEHAUL_FIXTURES_DIR;
    // The loader captures `this`, so the Engine must stay at one address while its world can load
    // scenes. Faults are appended, so they add up over several loads.
    world.set_scene_loader([this](World& w, const std::string& path, std::string& scene_name) {
        SceneLoadResult r = load_scene_file(w, path, TIDEHAUL_FIXTURES_DIR);
        load_faults.insert(load_faults.end(), r.faults.begin(), r.faults.end());
        scene_name = r.scene_name;
        return r.ok;
    });
}

Engine::~Engine() {
    // Actions may capture objects of the test that is ending, so they are dropped before the world
    // goes. The scheduler is also taken off the world's listeners here, because it is destroyed
    // before the world, as members go in reverse order.
    hook_log().actions.clear();
    world.remove_listener(&scheduler);
    scheduler.clear();
    set_scheduler(nullptr);
    set_clock(nullptr);
    set_current_world(nullptr);
}

void Engine::frame(float dt) {
    clock.begin_frame(dt);
    // One frame may run no fixed step or several, depending on how much time has built up. They
    // all run before the starts and updates of that frame.
    while (clock.fixed_step_due()) {
        clock.begin_fixed_step();
        world.run_fixed_updates();
        clock.end_fixed_step();
    }
    world.run_starts();
    world.run_updates();
    if (after_updates) {
        after_updates();
    }
    scheduler.advance();
    world.run_late_updates();
    world.end_frame(clock.time());
}

void Engine::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        frame(dt);
    }
}

void Engine::run_for(float seconds, float dt) {
    // Unscaled time keeps this working when the game's time scale is 0. The small margin avoids an
    // extra frame when rounding leaves the clock a hair short of the end. `dt` must be above zero
    // for the loop to finish.
    double end = static_cast<double>(clock.unscaled_time()) + seconds - 1e-6;
    while (clock.unscaled_time() < end) {
        frame(dt);
    }
}

bool Engine::load_fixture(const std::string& relative) {
    // Faults from earlier loads are still in the list, so a clean read is one that adds none: 3
    // before and 3 after is a success.
    size_t before = load_faults.size();
    bool ok = world.load_scene_file_now(fixture_path(relative));
    return ok && load_faults.size() == before;
}

Probe* add_probe(World& world, const std::string& name, Transform* parent) {
    SceneObject* o = world.create_object(name, parent);
    return o->add_component<Probe>();
}

} // namespace th::test
