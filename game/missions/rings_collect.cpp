#include "game/missions/rings_collect.h"

#include <initializer_list>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

namespace {

// Where the newly shown marker is placed on some levels, so that one set of markers serves several courses
struct MarkerPlace {
    int n;
    std::initializer_list<int> levels;
    Vec3 position;
    Vec3 rotation;
};

const MarkerPlace kPlaces[] = {
    {.n = 4, .levels = {2}, .position = {73.45f, 17.27f, 78.77f}, .rotation = {0.0f, -90.0f, 0.0f}},
    {.n = 5, .levels = {3}, .position = {-3.85f, 33.5f, 50.35f}, .rotation = {25.0f, 145.0f, 12.0f}},
    {.n = 8, .levels = {5, 9}, .position = {-8.0f, 40.15f, 61.23f}, .rotation = {25.0f, -210.0f, -346.15f}},
    {.n = 10, .levels = {6, 10}, .position = {6.07f, 56.1f, 2.75f}, .rotation = {30.0f, 90.0f, 32.0f}},
    {.n = 12, .levels = {7, 11}, .position = {104.82f, 57.25f, 19.1f}, .rotation = {34.0f, -5.0f, 28.0f}},
    {.n = 13, .levels = {8, 12}, .position = {87.0f, 62.4f, 104.5f}, .rotation = {31.0f, -96.0f, 39.0f}},
    {.n = 21, .levels = {7, 8}, .position = {-130.75f, 9.1f, -14.5f}, .rotation = {-90.0f, 0.0f, 0.0f}},
};

} // namespace

void point_at_next_marker(const Component& who, const std::vector<ObjectRef>& arrows,
                          const std::vector<ObjectRef>& indicat, bool& warned) {
    GameManager& gm = GameManager::Instance();
    int n = gm.rings_collected;
    // A course without a pointer only shows its markers
    if (indicat.empty() || gm.indicate != 1 || n < 0 || n > rings_collect::kLastPointed) return;
    bool have_pointer = static_cast<bool>(indicat[0]);
    bool have_marker = n < static_cast<int>(arrows.size()) && arrows[static_cast<size_t>(n)];
    if (!have_pointer || !have_marker) {
        if (!warned) {
            warned = true;
            checked::report_missing(who, !have_pointer ? std::string("indicat[0]")
                                                       : "arrows[" + std::to_string(n) + "]");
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
    if (object().tag() != "point" || once) return;
    once = true;
    GameManager& gm = GameManager::Instance();
    gm.rings_collected += 1;
    checked::play_audio(*this, checked::object(*this, &rings_collect::sound));
    advance_markers(gm.rings_collected);
}

void rings_collect::advance_markers(int n) {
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
    int level = GameManager::Instance().i_CurrentLevel;
    for (const MarkerPlace& place : kPlaces) {
        if (place.n != n) continue;
        for (int l : place.levels) {
            if (l != level) continue;
            next->transform().set_local_position(place.position);
            next->transform().set_local_euler_angles(place.rotation);
        }
    }
}

} // namespace th
