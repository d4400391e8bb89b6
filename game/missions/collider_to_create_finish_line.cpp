/*
 * Sorts trigger contacts by the tag of the object that enters. A "collider_bike" raises the rank
 * and runs fx1(), which places the "FXinish" effect on the finish point numbered by the
 * "levelConditions" preference. The first "myCar" switches on the renderer of the effect's first
 * child.
 */
#include "game/missions/collider_to_create_finish_line.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/prefs/preference_store.h"
#include "engine/runtime/engine.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"

namespace th {

void collider_to_create_finish_line::describe(TypeInfo<collider_to_create_finish_line>& t) {
    t.method("fx1", &collider_to_create_finish_line::fx1);
}

void collider_to_create_finish_line::on_trigger_enter(Collider& other) {
    const std::string& tag = other.object().tag();
    if (tag == "collider_bike") {
        rank += 1;
        log::debug(std::to_string(rank));
        if (rank >= 1) {
            log::debug("finish line moves");
            fx1();
        }
    }
    if (tag == "myCar" && second) {
        // Cleared before the lookup, so later passes do nothing even if the effect or its child
        // was not found.
        second = false;
        SceneObject* fx = checked::find(*this, "FXinish");
        if (fx && !fx->transform().children().empty()) {
            checked::set_renderer(*this, &fx->transform().children().front()->object(), true);
        } else if (fx) {
            checked::report_missing(*this, "the first child of 'FXinish'");
        }
    }
}

void collider_to_create_finish_line::fx1() {
    int k = prefs().get_int("levelConditions", 0);
    SceneObject* fx = checked::find(*this, "FXinish");
    SceneObject* point = checked::find(*this, "finish" + std::to_string(k));
    // Both objects must exist before anything moves. A stored 3 selects "finish3", and with
    // nothing stored the default selects "finish0".
    if (!fx || !point) return;
    fx->transform().set_position(point->transform().position());
    fx->transform().set_rotation(point->transform().rotation());
}

} // namespace th
