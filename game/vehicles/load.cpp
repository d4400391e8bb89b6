/*
 * Swaps cargo models when the lifter works inside a tagged volume. Each trigger callback offers
 * the volume's tag to three steps, of which at most one can match; a step that runs calls
 * Unhide(), which clears the shared arm flags. That clearing stops the next callback from loading
 * again until the lifter is used once more.
 */
#include "game/vehicles/load.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_service.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"
#include "game/vehicles/liftercontroller.h"

namespace th {

void load::describe(TypeInfo<load>& t) {
    t.field("loads", &load::loads); // 4 entries
    t.field("up1", &load::up1);
    t.method("Unhide", &load::Unhide);
}

void load::awake() {
    check = false;
    check1 = false;
    check2 = false;
}

bool load::step(const std::string& tag, const std::string& other_tag, bool load::*done, int hide, int show,
                const char* line) {
    if (other_tag != tag) return false;
    GameManager& gm = GameManager::Instance();
    // The done flag limits only the raising route. In a "down" volume the first raise swaps model
    // 1 for 2 and sets check1; a later raise does nothing, but a lowering still runs the step.
    bool raised_first_time = gm.up && !(this->*done);
    if (!gm.down && !raised_first_time) return false;
    log::debug(line);
    checked::set_active(*this, &load::loads, hide, false);
    checked::set_active(*this, &load::loads, show, true);
    this->*done = true;
    Unhide();
    return true;
}

void load::on_trigger_stay(Collider& other) {
    const std::string& tag = other.object().tag();
    step("up", tag, &load::check, 0, 1, "okk11");
    step("down", tag, &load::check1, 1, 2, "okk1");
    step("up1", tag, &load::check2, 3, 1, "okk");
}

void load::Unhide() {
    log::debug("ndjdnv");
    // Reaches the GameWin component on this same object by name, so the two must sit together.
    checked::call(*this, &object(), "GameWin", "unhide1");
    if (SceneObject* arm = checked::object(*this, &load::up1)) {
        // Sends the arm back down, which matters when the step ran during a raise.
        tweens().move(*arm, {.y = liftercontroller::kLowered, .speed = liftercontroller::kSpeed, .local = true});
    }
    GameManager& gm = GameManager::Instance();
    gm.up = false;
    gm.down = false;
}

} // namespace th
