/*
 * Moves scene objects in three ways: tweens that chain through named methods, moves requested
 * again each frame, and direct rotation per frame. A two-leg mover builds a request in outbound or
 * inbound, and run sends it with the object itself as completion target, so the end of one leg
 * starts the other. FinishMove alternates through timed invokes instead. Movers that depend on the
 * level read its row when a leg starts, when a drive is polled or once at awake. Method names
 * given as strings have to match those registered in describe.
 */
#include "game/motion/scripted_movers.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

#include "game/levels/level_table.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {
namespace {

// Letters other than x and y fall through to z, so callers must pass a valid axis.
void set_axis(TweenRequest& r, char axis, float value) {
    switch (axis) {
    case 'x': r.x = value; break;
    case 'y': r.y = value; break;
    default: r.z = value; break;
    }
}

int current_level() {
    return GameManager::Instance().i_CurrentLevel;
}

} // namespace

// -- Two-leg movers ------------------------------------------------------------------------------------------

TweenRequest TwoLegMover::leg(char axis, float value, float speed, float delay, const std::string& then) {
    // Speed is set rather than duration, so the time follows from the distance: a rise from -1.4
    // to -0.5 at 3 units/s takes 0.3 s.
    TweenRequest r{.speed = speed, .delay = delay, .ease = Ease::Linear, .local = true, .on_complete = then};
    set_axis(r, axis, value);
    return r;
}

// Starts the cycle on load. A subclass that overrides this, as looproat1 does, stays still until
// one of the legs is called.
void TwoLegMover::awake() {
    startMoving();
}

void TwoLegMover::startMoving() {
    run(outbound());
}

void TwoLegMover::moveDown() {
    run(inbound());
}

// Fills in the completion target here, once for both legs, because leg receives only values and
// does not set it. Without the target, the name in on_complete would have no object to be called
// on.
void TwoLegMover::run(const Leg& l) {
    TweenRequest r = l.request;
    r.complete_target = ObjectRef(&object());
    tweens().start(object(), l.kind, r);
}

// The delay sits on this leg alone, so the jack rests at the bottom and turns at once at the top.
// With out_delay at 0.5 it waits half a second before each rise.
TwoLegMover::Leg jack::outbound() const {
    const JackLegs& j = level_row(current_level()).motion.jack;
    return {TweenKind::Move, leg('y', j.out_y, 3.0f, j.out_delay, "moveDown")};
}
TwoLegMover::Leg jack::inbound() const {
    const JackLegs& j = level_row(current_level()).motion.jack;
    return {TweenKind::Move, leg('y', j.back_y, 3.0f, 0.0f, "startMoving")};
}

// Same cycle as jack but with its own set of values, so the two kinds can run out of step within
// one level.
TwoLegMover::Leg jack1::outbound() const {
    const JackLegs& j = level_row(current_level()).motion.jack1;
    return {TweenKind::Move, leg('y', j.out_y, 3.0f, j.out_delay, "moveDown")};
}
TwoLegMover::Leg jack1::inbound() const {
    const JackLegs& j = level_row(current_level()).motion.jack1;
    return {TweenKind::Move, leg('y', j.back_y, 3.0f, 0.0f, "startMoving")};
}

TwoLegMover::Leg loopro::outbound() const {
    // The 2 s delay is the rest at the lower end; inbound has none, so the platform turns at once
    // at the top.
    return {TweenKind::Move, leg('y', 12.75f, 2.0f, 2.0f, "moveDown")};
}
TwoLegMover::Leg loopro::inbound() const {
    return {TweenKind::Move, leg('y', 9.12f, 2.0f, 0.0f, "startMoving")};
}

TwoLegMover::Leg looproat::outbound() const {
    return {TweenKind::Rotate, leg('x', -20.0f, 55.0f, 0.5f, "moveDown")};
}
TwoLegMover::Leg looproat::inbound() const {
    return {TweenKind::Rotate, leg('x', -70.0f, 55.0f, 0.0f, "startMoving")};
}

// Does not call the base awake, which would start the swing as well.
void looproat1::awake() {
    tweens().move(object(), {.y = 4.0f, .speed = 1.0f, .ease = Ease::Linear, .loop = Loop::Loop, .local = true});
}
TwoLegMover::Leg looproat1::outbound() const {
    return {TweenKind::Rotate, leg('x', -100.0f, 55.0f, 0.5f, "moveDown")};
}
TwoLegMover::Leg looproat1::inbound() const {
    return {TweenKind::Rotate, leg('x', -160.0f, 55.0f, 0.0f, "startMoving")};
}

// A template because each class has its own TypeInfo type, although both methods belong to the
// base. Both must be registered, since each leg names the other's starter on completion.
template <class T> static void describe_two_leg(TypeInfo<T>& t) {
    t.method("startMoving", &TwoLegMover::startMoving);
    t.method("moveDown", &TwoLegMover::moveDown);
}
void jack::describe(TypeInfo<jack>& t) {
    describe_two_leg(t);
}
void jack1::describe(TypeInfo<jack1>& t) {
    describe_two_leg(t);
}
void loopro::describe(TypeInfo<loopro>& t) {
    describe_two_leg(t);
}
void looproat::describe(TypeInfo<looproat>& t) {
    describe_two_leg(t);
}
void looproat1::describe(TypeInfo<looproat1>& t) {
    describe_two_leg(t);
}

// -- FinishMove ----------------------------------------------------------------------------------------------

void FinishMove::awake() {
    MoveLeft();
}

// The invoke delay equals the tween's duration, so one sweep ends as the next begins; change the
// two together, here and in MoveRight. A full sweep covers 7 units in 2 s, while the first starts
// from wherever the object was placed.
void FinishMove::MoveLeft() {
    tweens().move(object(), {.x = -3.5f, .duration = 2.0f, .ease = Ease::Linear, .local = true});
    invoke(*this, "MoveRight", 2.0f);
}

void FinishMove::MoveRight() {
    tweens().move(object(), {.x = 3.5f, .duration = 2.0f, .ease = Ease::Linear, .local = true});
    invoke(*this, "MoveLeft", 2.0f);
}

void FinishMove::describe(TypeInfo<FinishMove>& t) {
    t.method("MoveLeft", &FinishMove::MoveLeft);
    t.method("MoveRight", &FinishMove::MoveRight);
}

// -- Looping drives ------------------------------------------------------------------------------------------

void LoopingDrive::update() {
    Drive d = drive();
    // An empty name is the subclass's way of saying there is nothing to move, so it is not
    // reported as missing.
    if (d.object.empty()) return;
    SceneObject* target = world().find(d.object);
    if (!target) {
        // Looked up every frame: say it once
        if (!reported_) checked::report_missing(*this, "'" + d.object + "'");
        reported_ = true;
        return;
    }
    // Lets a target that was found and then lost be reported once more.
    reported_ = false;
    tweens().move(*target, {.z = d.z, .duration = d.duration, .ease = Ease::Linear, .loop = d.loop, .local = true});
}

LoopingDrive::Drive move::drive() const {
    const std::optional<GoalArrow>& arrow = level_row(current_level()).motion.arrow;
    // The default Drive has an empty object name, which makes update return early.
    if (!arrow) return {};
    return {arrow->object, arrow->z, 1.0f, Loop::PingPong};
}

void carmove2::describe(TypeInfo<carmove2>&) {}
void carsmove1::describe(TypeInfo<carsmove1>&) {}
void CYCLEMOVE::describe(TypeInfo<CYCLEMOVE>&) {}
void move::describe(TypeInfo<move>&) {}

// -- Tweens started once --------------------------------------------------------------------------------------

void cartrye::awake() {
    // 1080 degrees is three whole turns, so a loop that starts from 0 begins again at the same
    // orientation. The virtual rate() sets the pace: at 35 degrees/s a cycle lasts about 31 s.
    tweens().rotate(object(), {.x = -1080.0f, .speed = rate(), .ease = Ease::Linear, .loop = Loop::Loop});
}
void cartrye::describe(TypeInfo<cartrye>&) {}
void MOVETRYE::describe(TypeInfo<MOVETRYE>&) {}

void updown::awake() {
    // Checked once at awake, so a later change of level neither starts nor stops the rise.
    if (!level_row(current_level()).motion.rises) return;
    tweens().move(object(), {.y = 0.00034f, .speed = 0.003f, .ease = Ease::Linear, .local = true});
}
void updown::describe(TypeInfo<updown>&) {}

void moveTOO::awake() {
    // Must come before axis[0] is used: the string may be empty, and set_axis would treat an
    // unknown letter as z.
    if (axis != "x" && axis != "y" && axis != "z") {
        log::debug(checked::who_text(*this) + ": axis '" + axis + "' is not x, y or z; skipped");
        return;
    }
    TweenRequest r{.delay = delay, .ease = Ease::Linear, .local = true};
    set_axis(r, axis[0], value);
    if (timeOrSpeed == "speed") {
        r.speed = ThatValueTime;
    } else {
        r.duration = ThatValueTime;
    }
    tweens().rotate(object(), r);
}

void moveTOO::describe(TypeInfo<moveTOO>& t) {
    t.field("axis", &moveTOO::axis);
    t.field("value", &moveTOO::value);
    t.field("timeOrSpeed", &moveTOO::timeOrSpeed);
    t.field("ThatValueTime", &moveTOO::ThatValueTime);
    t.field("delay", &moveTOO::delay);
}

// -- Bin lids -------------------------------------------------------------------------------------------------

void animation_drop_garbage::awake() {
    // Both lids get a known pose before the first tween, so lid one turns from -90 to -103, 13
    // degrees in 5 s.
    if (SceneObject* lid = checked::find(*this, "dhakan1")) lid->transform().set_local_euler_angles({-90, 0, 0});
    if (SceneObject* lid = checked::find(*this, "dhakan2")) lid->transform().set_local_euler_angles({90, 0, 0});
    init_drop();
}

void animation_drop_garbage::init_drop() {
    SceneObject* lid = checked::find(*this, "dhakan1");
    if (!lid) return;
    // The tween runs on the lid but drop2 belongs to this object, hence the explicit
    // complete_target. If the first lid is missing, no tween starts and drop2 is not called from
    // here.
    tweens().rotate(*lid, {.x = -103.0f,
                           .duration = 5.0f,
                           .delay = 0.1f,
                           .ease = Ease::Linear,
                           .local = true,
                           .complete_target = ObjectRef(&object()),
                           .on_complete = "drop2"});
}

// Follows the first lid's tween, about 5.1 s after init_drop with its delay included. It names no
// completion method, so the sequence ends here.
void animation_drop_garbage::drop2() {
    SceneObject* lid = checked::find(*this, "dhakan2");
    if (!lid) return;
    tweens().rotate(*lid, {.x = -161.0f, .duration = 6.0f, .delay = 0.1f, .ease = Ease::Linear, .local = true});
}

void animation_drop_garbage::describe(TypeInfo<animation_drop_garbage>& t) {
    t.method("init_drop", &animation_drop_garbage::init_drop);
    t.method("drop2", &animation_drop_garbage::drop2);
}

// -- Spinners -------------------------------------------------------------------------------------------------

void TyreRotation::update() {
    // Scaling by the frame time gives half a turn per second at any frame rate; a frame of 0.02 s
    // adds 3.6 degrees.
    transform().rotate(Vec3(180.0f * clock().delta_time(), 0, 0), true);
}
void TyreRotation::describe(TypeInfo<TyreRotation>&) {}

void StopRotation::update() {
    transform().rotate(Vec3(0, 180.0f * clock().delta_time(), 0), true);
}
void StopRotation::describe(TypeInfo<StopRotation>&) {}

// -- boas, ok, poistion ---------------------------------------------------------------------------------------

Ref<boas> boas::instance;

void boas::awake() {
    instance = Ref<boas>(this);
}

void boas::on_destroy() {
    // A newer instance may have taken the pointer by now, and it must not be cleared.
    if (instance.get() == this) instance.reset();
}

void boas::update() {
    SceneObject* c = car.get();
    SceneObject* p = part.get();
    // A missing car and a car without the controller both end as null, so one test below covers
    // them.
    VehicleController* v = c ? c->get_component<VehicleController>() : nullptr;
    if (!p || !v) {
        if (!reported_) checked::report_missing(*this, !p ? "part" : "vehicle controller on car");
        // Not cleared again, so this object reports a missing reference once in its life, unlike
        // LoopingDrive.
        reported_ = true;
        return;
    }
    // The limit is inclusive: the part shows at 3.0 and is hidden at 2.9.
    p->set_active(v->current_speed() >= 3.0f);
}

void boas::describe(TypeInfo<boas>& t) {
    t.field("part", &boas::part);
    t.field("car", &boas::car);
}

void ok::end() {
    // The count is fixed at five, whatever the length of trye.
    for (int k = 0; k < 5; ++k)
        checked::set_active(*this, &ok::trye, k, false);
}

void ok::describe(TypeInfo<ok>& t) {
    t.field("trye", &ok::trye);
    t.method("end", &ok::end);
}

void poistion::update() {
    if (SceneObject* p = player.get()) xeuler = p->transform().euler_angles().x;
}

void poistion::describe(TypeInfo<poistion>& t) {
    t.field("player", &poistion::player);
}

} // namespace th
