/*
 * Counts a ring once and moves the course's markers along. A trigger entry raises the shared count
 * in GameManager and passes the new value to advance_markers(), which retires the marker before it
 * and shows the one at it. point_at_next_marker() reads the same count every frame, so the pointer
 * follows without being told.
 */
#include "game/missions/rings_collect.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

#include "game/levels/level_table.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

void point_at_next_marker(const Component& who, const std::vector<ObjectRef>& arrows,
                          const std::vector<ObjectRef>& indicat, bool& warned) {
    GameManager& gm = GameManager::Instance();
    // The count doubles as the index of the next marker: after 3 rings, entries 0 to 2 are passed
    // and arrows[3] is the target.
    int n = gm.rings_collected;
    // A course without a pointer only shows its markers
    if (indicat.empty() || gm.indicate != 1 || n < 0 || n > rings_collect::kLastPointed) return;
    bool have_pointer = static_cast<bool>(indicat[0]);
    // n is not negative here, so the cast to size_t cannot wrap, and the size test comes before
    // the access.
    bool have_marker = n < static_cast<int>(arrows.size()) && arrows[static_cast<size_t>(n)];
    if (!have_pointer || !have_marker) {
        if (!warned) {
            warned = true;
            checked::report_missing(who,
                                    !have_pointer ? std::string("indicat[0]") : "arrows[" + std::to_string(n) + "]");
        }
        return;
    }
    indicat[0]->transform().look_at(arrows[static_cast<size_t>(n)]->transform());
}

void rings_collect::describe(TypeInfo<rings_collect>& t) {
    t.field("arrows", &rings_collect::arrows); // 26 entries
    t.field("sound", &rings_collect::sound);
    t.field("indicat", &rings_collect::indicat);
    t.method("pass", &rings_collect::pass);
    t.method("coins", &rings_collect::coins);
    t.method("levelClear", &rings_collect::levelClear);
}

void rings_collect::awake() {
    once = false;
}

void rings_collect::update() {
    point_at_next_marker(*this, arrows, indicat, warned_);
}

void rings_collect::on_trigger_enter(Collider&) {
    // The tag tested is the ring's own, not the visitor's. The latch stops a second collider of
    // the same vehicle from counting the ring again.
    if (object().tag() != "point" || once) return;
    once = true;
    GameManager& gm = GameManager::Instance();
    gm.rings_collected += 1;
    checked::play_audio(*this, checked::object(*this, &rings_collect::sound));
    advance_markers(gm.rings_collected);
}

void rings_collect::advance_markers(int n) {
    // n already includes this ring, so 1 to 25 keeps both n - 1 and n inside the 26 entries. For n
    // = 25, entry 24 goes and entry 25 appears.
    if (n < 1 || n > 25) return;
    if (n <= 20) {
        // The marker just passed is hidden; from the 21st ring on it is removed for good
        checked::set_active(*this, &rings_collect::arrows, n - 1, false);
    } else if (SceneObject* passed = checked::entry(*this, &rings_collect::arrows, n - 1)) {
        world().destroy(passed);
    }
    SceneObject* next = checked::entry(*this, &rings_collect::arrows, n);
    if (!next) return;
    next->set_active(true);
    // Some levels move the next marker, so that one set of markers serves several courses
    for (const MarkerPlace& place : level_row(GameManager::Instance().i_CurrentLevel).missions.marker_places) {
        // Places are matched by ring count and set in local coordinates, relative to the marker's
        // parent. If several rows name the same ring, the last one holds.
        if (place.ring != n) continue;
        next->transform().set_local_position(place.position);
        next->transform().set_local_euler_angles(place.rotation);
    }
}

} // namespace th
