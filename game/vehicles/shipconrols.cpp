/*
 * Maps one slider's value to a vessel's top speed and to the pressed state of two pedals. update
 * polls the slider to keep the top speed in its band and to hold the vessel still at neutral,
 * while Forwad also works the pedals and pulls the slider back into 0.1 to 0.75. Both choose the
 * vessel from GameManager's cars at the time of the call. The lookup helpers report a miss and
 * return null, so their callers have to test the result.
 */
#include "game/vehicles/shipconrols.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/ui/slider.h"

#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"

namespace th {

Ref<shipconrols> shipconrols::instance;

void shipconrols::describe(TypeInfo<shipconrols>& t) {
    t.field("slid", &shipconrols::slid);
    t.field("car", &shipconrols::car);
    t.field("car1", &shipconrols::car1);
    t.method("Forwad", &shipconrols::Forwad);
}

void shipconrols::awake() {
    instance = Ref<shipconrols>(this);
    set_throttle(kNeutral);
}

void shipconrols::on_destroy() {
    // Clears the shared reference only if it still points here. If another object's awake has
    // replaced it, destroying this one must not wipe that entry.
    if (instance.get() == this) instance.reset();
}

void shipconrols::set_throttle(float value) {
    checked::set_slider(*this, checked::object(*this, &shipconrols::slid), value);
}

void shipconrols::miss(const std::string& what, bool every_frame) {
    if (every_frame) {
        once_.report(*this, what);
    } else {
        checked::report_missing(*this, what);
    }
}

Slider* shipconrols::slider(bool every_frame) {
    SceneObject* o = slid.get();
    if (!o) {
        miss(checked::field(*this, &shipconrols::slid).text(), every_frame);
        return nullptr;
    }
    auto* s = o->get_component<Slider>();
    if (!s) miss(checked::type_label(typeid(Slider)) + " on '" + o->name() + "'", every_frame);
    return s;
}

VehicleController* shipconrols::active_controller(bool every_frame) {
    // A member pointer is kept instead of the object so that a miss can name the field that was
    // empty. Any value of cars other than 1 selects `car`.
    ObjectRef shipconrols::*field = GameManager::Instance().cars == 1 ? &shipconrols::car1 : &shipconrols::car;
    SceneObject* vessel = (this->*field).get();
    if (!vessel) {
        miss(checked::field(*this, field).text(), every_frame);
        return nullptr;
    }
    auto* v = vessel->get_component<VehicleController>();
    if (!v) miss(checked::type_label(typeid(VehicleController)) + " on '" + vessel->name() + "'", every_frame);
    return v;
}

PedalControl* shipconrols::pedal(const std::string& name, bool every_frame) {
    SceneObject* o = world().find(name);
    if (!o) {
        miss("active object '" + name + "'", every_frame);
        return nullptr;
    }
    auto* p = o->get_component<PedalControl>();
    if (!p) miss(checked::type_label(typeid(PedalControl)) + " on '" + name + "'", every_frame);
    return p;
}

void shipconrols::set_top_speed(VehicleController* v, float second_vessel, float first_vessel) {
    // The second vessel's speed comes first in the argument list: (25, 30) gives `car1` 25 and
    // `car` 30.
    if (v) v->top_speed = GameManager::Instance().cars == 1 ? second_vessel : first_vessel;
}

// Presses one pedal and releases the other, then gives "Gas" the input the kit expects
void shipconrols::press(VehicleController* v, bool gas) {
    PedalControl* gas_pedal = pedal("Gas", false);
    if (PedalControl* brake = pedal("Brake", false)) brake->pressed = !gas;
    if (gas_pedal) {
        gas_pedal->pressed = gas;
        // Whole hundreds of the current speed: 80 gives 0 and 250 gives 2. Without a vehicle the
        // input is 0.
        gas_pedal->input = v ? std::floor(v->current_speed() / 100.0f) : 0.0f;
    }
}

void shipconrols::update() {
    Slider* s = slider(true);
    if (!s) return;
    float v = s->value();
    // The limits are exclusive, so at 0.5, or from 0.75 up, the top speed stays as it was. The
    // vehicle is looked up only for values that use it, which avoids reporting a missing vessel
    // when none is needed.
    bool band = (v > 0.35f && v < 0.5f) || (v > 0.5f && v < 0.75f) || (v > 0.05f && v < 0.35f);
    VehicleController* c = band || v == kNeutral ? active_controller(true) : nullptr;
    if (v > 0.35f && v < 0.5f) {
        set_top_speed(c, 25.0f, 30.0f);
    } else if (v > 0.5f && v < 0.75f) {
        set_top_speed(c, 45.0f, 60.0f);
    } else if (v > 0.05f && v < 0.35f) {
        set_top_speed(c, 15.0f, 20.0f);
    }
    // Needs the exact value, as 0.351 already belongs to the band above. The speed is forced to 0
    // on each frame the slider rests here.
    if (v == kNeutral) {
        if (PedalControl* gas = pedal("Gas", true)) gas->pressed = false;
        if (c) c->set_current_speed(0.0f);
    }
}

void shipconrols::Forwad() {
    Slider* s = slider(false);
    if (!s) return;
    float v = s->value();
    bool in_a_band = (v > 0.1f && v < 0.35f) || (v > 0.35f && v < 0.5f) || (v > 0.5f && v < 0.75f);
    VehicleController* c = in_a_band || v <= 0.1f || v >= 0.75f ? active_controller(false) : nullptr;
    if (v > 0.5f && v < 0.75f) {
        set_top_speed(c, 45.0f, 70.0f);
        press(c, true);
    } else if (v > 0.35f && v < 0.5f) {
        set_top_speed(c, 25.0f, 30.0f);
        press(c, true);
    } else if (v > 0.1f && v < 0.35f) {
        set_top_speed(c, 15.0f, 20.0f);
        press(c, false);
    }
    // `v` is still the value read at the start. A drag to 0.02 ends with the slider set to 0.1, a
    // top speed of 15 or 20 and the brake pressed; the band above starts just over 0.1, so it
    // can't have run as well.
    if (v <= 0.1f) {
        set_throttle(0.1f);
        set_top_speed(c, 15.0f, 20.0f);
        press(c, false);
    }
    // A drag to 1 ends at 0.75, which lies outside update's bands, so the top speed set here isn't
    // replaced while the slider stays there.
    if (v >= 0.75f) {
        set_throttle(0.75f);
        set_top_speed(c, 45.0f, 70.0f);
        press(c, true);
    }
}

} // namespace th
