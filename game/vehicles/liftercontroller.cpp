/*
 * Drives the lifter's arm with tweens and tells the cargo trigger about it through GameManager.up
 * and GameManager.down. Raising sets up at once, stopping clears both flags, and lowering clears
 * up and sets down only after a delay, through wait(). The load class acts on these flags and
 * clears them once a loading step has run.
 */
#include "game/vehicles/liftercontroller.h"

#include "engine/core/registry.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

bool liftercontroller::uping = false;
bool liftercontroller::downing = false;

void liftercontroller::describe(TypeInfo<liftercontroller>& t) {
    t.field("up1", &liftercontroller::up1);
    t.method("up", &liftercontroller::up);
    t.method("up2", &liftercontroller::up2);
    t.method("down", &liftercontroller::down);
    t.method("wait", &liftercontroller::wait);
}

void liftercontroller::awake() {
    // Statics outlive the component, so each new one clears them.
    uping = false;
    downing = false;
}

void liftercontroller::up() {
    GameManager& gm = GameManager::Instance();
    SceneObject* arm = checked::object(*this, &liftercontroller::up1);
    // up2() may have left the arm's tweens paused, so they are resumed before the new move is
    // given.
    if (arm) tweens().resume(*arm);
    gm.up = true;
    gm.down = false;
    if (arm) tweens().move(*arm, {.y = kRaised, .speed = kSpeed, .local = true});
}

void liftercontroller::up2() {
    GameManager& gm = GameManager::Instance();
    if (SceneObject* arm = checked::object(*this, &liftercontroller::up1)) tweens().pause(*arm);
    // With both flags clear, a stopped arm cannot trigger a loading step.
    gm.up = false;
    gm.down = false;
}

void liftercontroller::down() {
    GameManager& gm = GameManager::Instance();
    if (SceneObject* arm = checked::object(*this, &liftercontroller::up1)) {
        tweens().resume(*arm);
        tweens().move(*arm, {.y = kLowered, .speed = kSpeed, .local = true});
    }
    gm.up = false;
    // Found by its registered name; the half second lets the arm start down before the cargo
    // swaps.
    scheduler().invoke(*this, "wait", kLoweredSignalDelay);
}

void liftercontroller::wait() {
    GameManager::Instance().down = true;
}

} // namespace th
