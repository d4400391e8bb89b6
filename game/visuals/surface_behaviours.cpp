/*
 * Changes materials and texture offsets on the renderers and images of scene objects. The random
 * types draw from their own array, once or on a timer that re-schedules itself, and the scrolling
 * types compute an offset from the clock each frame. ColorPicker and CarColour share a stored
 * colour index for each vehicle: SetColor writes it and tints the current vehicle, and on_enable
 * reads it back later. Both therefore build the preference key with car_colour_key.
 */
#include "game/visuals/surface_behaviours.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/ui/image.h"

#include "game/state/checked_objects.h"

namespace th {
namespace {

std::string car_colour_key(int car_id) {
    // Vehicle 3 gives "CarColor3". Changing this format would orphan the choices already stored.
    return "CarColor" + std::to_string(car_id);
}

} // namespace

// -- Random materials -----------------------------------------------------------------------------------------

void randomize_color::change_material() {
    auto* r = checked::component<SkinnedMeshRenderer>(*this, &object());
    if (!r) return;
    // An empty array has no element to draw, so it is reported and the renderer keeps its
    // material.
    if (array.empty()) {
        checked::report_missing(*this, "array[0]");
        return;
    }
    r->set_shared_material(array[random().range(0, static_cast<int>(array.size()))]);
}

void randomize_color::awake() {
    change_material();
}

void randomize_color::describe(TypeInfo<randomize_color>& t) {
    t.field("array", &randomize_color::array);
}

void randomize_color_everysec::awake() {
    size = static_cast<int>(array.size());
    // The base awake is not called; change makes the first draw itself and then starts the
    // one-second cycle.
    change();
}

void randomize_color_everysec::change() {
    change_material();
    invoke(*this, "change", 1.0f);
}

void randomize_color_everysec::describe(TypeInfo<randomize_color_everysec>& t) {
    t.field("array", &randomize_color_everysec::array);
    t.method("change", &randomize_color_everysec::change);
}

void randomize_by_num::awake() {
    size = static_cast<int>(array.size());
    change();
}

void randomize_by_num::change() {
    // Scheduled before the checks, so a failed pass does not end the cycle and a renderer added
    // later is still picked up.
    invoke(*this, "change", 1.0f);
    auto* r = object().get_component<MeshRenderer>();
    // The list is read afresh on each pass, so the other slots are written back as they are now.
    // Without a renderer it is empty.
    mats = r ? r->material_list() : std::vector<MaterialRef>{};
    if (!r || array.empty() || no < 0 || no >= static_cast<int>(mats.size())) {
        // Runs every second: say it once
        if (!reported_) {
            checked::report_missing(*this, !r              ? std::string("MeshRenderer")
                                           : array.empty() ? std::string("array[0]")
                                                           : "material slot " + std::to_string(no));
        }
        // Not cleared again, so later failures stay silent even if their cause differs.
        reported_ = true;
        return;
    }
    mats[no] = array[random().range(0, size)];
    r->set_shared_materials(mats);
}

void randomize_by_num::describe(TypeInfo<randomize_by_num>& t) {
    t.field("array", &randomize_by_num::array);
    t.field("no", &randomize_by_num::no);
    t.method("change", &randomize_by_num::change);
}

// -- Scrolling textures ---------------------------------------------------------------------------------------

void repeattex::awake() {
    rend = Ref<MeshRenderer>(object().get_component<MeshRenderer>());
}

void repeattex::update() {
    // Computed before the enabled test, so a renderer that is switched back on jumps to the
    // current position instead of resuming where it stopped.
    offset = clock().time() * scrollSpeed;
    MeshRenderer* r = rend.get();
    if (!r || !r->enabled()) return;
    if (Material* m = r->material()) m->main_texture_offset = Vec2(-offset, 0.0f);
}

void repeattex::describe(TypeInfo<repeattex>& t) {
    t.field("scrollSpeed", &repeattex::scrollSpeed);
}

void Parallax::update() {
    // With start 0.25 and speed 0.5, x is 1.75 at 3 s. Only x is written, and a change of speed
    // makes the texture jump because it applies to the whole elapsed time.
    offset.x = start + clock().time() * speed;
    if (auto* image = object().get_component<Image>()) image->texture_offset = offset;
}

void Parallax::describe(TypeInfo<Parallax>& t) {
    t.field("speed", &Parallax::speed);
    t.field("start", &Parallax::start);
}

// -- Vehicle colour -------------------------------------------------------------------------------------------

void CarColour::on_enable() {
    // The inner read picks the vehicle, 0 by default. The outer default of -1 means no stored
    // choice, and the range test below then leaves the material as it is.
    int id = prefs().get_int(car_colour_key(prefs().get_int("CarID", 0)), -1);
    if (mat && id >= 0 && id < static_cast<int>(Colors.size())) mat->color = Colors[id];
}

void CarColour::describe(TypeInfo<CarColour>& t) {
    t.field("mat", &CarColour::mat);
    t.field("Colors", &CarColour::Colors);
}

void ColorPicker::SetColor(int id) {
    int k = prefs().get_int("CarID", 0);
    // Stored before the player is looked up, so the choice is kept even when there is no vehicle
    // to tint yet.
    prefs().set_int(car_colour_key(k), id);
    SceneObject* player = world().find_with_tag("Player");
    if (!player) {
        checked::report_missing(*this, "object tagged 'Player'");
        return;
    }
    auto* holder = player->get_component_in_children<CarColour>();
    if (!holder || !holder->mat) {
        checked::report_missing(*this, "colour holder under '" + player->name() + "'");
        return;
    }
    if (id < 0 || id >= static_cast<int>(Colors.size())) {
        checked::report_missing(*this, "Colors[" + std::to_string(id) + "]");
        return;
    }
    // The colour comes from this object's list, while on_enable uses the holder's own list with
    // the same index, so the two lists must agree in order.
    holder->mat->color = Colors[id];
}

void ColorPicker::describe(TypeInfo<ColorPicker>& t) {
    t.field("Colors", &ColorPicker::Colors);
    t.method("SetColor", &ColorPicker::SetColor);
}

} // namespace th
