#include "game/vehicles/shipconrols.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/ui/slider.h"

#include "game/state/checked.h"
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
    if (instance.get() == this) instance.reset();
}

void shipconrols::set_throttle(float value) {
    checked::set_slider(*this, checked::object(*this, slid, "slid"), value);
}

float shipconrols::slider_value(bool& ok) {
    Slider* s = slid ? slid->get_component<Slider>() : nullptr;
    ok = s != nullptr;
    return s ? s->value() : 0.0f;
}

VehicleController* shipconrols::active_controller() {
    bool second = GameManager::Instance().cars == 1;
    SceneObject* vessel = second ? car1.get() : car.get();
    if (!vessel) return nullptr;
    return vessel->get_component<VehicleController>();
}

void shipconrols::set_top_speed(float second_vessel, float first_vessel) {
    if (VehicleController* v = active_controller()) {
        v->top_speed = GameManager::Instance().cars == 1 ? second_vessel : first_vessel;
    }
}

// Presses one pedal and releases the other, then gives "Gas" the input the kit expects
void shipconrols::press(bool gas) {
    PedalControl* gas_pedal = nullptr;
    if (SceneObject* g = world().find("Gas")) gas_pedal = g->get_component<PedalControl>();
    if (SceneObject* b = world().find("Brake")) {
        if (auto* brake = b->get_component<PedalControl>()) brake->pressed = !gas;
    }
    if (gas_pedal) {
        gas_pedal->pressed = gas;
        VehicleController* v = active_controller();
        gas_pedal->input = v ? std::floor(v->current_speed() / 100.0f) : 0.0f;
    }
}

void shipconrols::update() {
    bool ok = false;
    float v = slider_value(ok);
    if (!ok) return;
    if (v > 0.35f && v < 0.5f) {
        set_top_speed(25.0f, 30.0f);
    } else if (v > 0.5f && v < 0.75f) {
        set_top_speed(45.0f, 60.0f);
    } else if (v > 0.05f && v < 0.35f) {
        set_top_speed(15.0f, 20.0f);
    }
    if (v == kNeutral) {
        if (SceneObject* g = world().find("Gas")) {
            if (auto* gas = g->get_component<PedalControl>()) gas->pressed = false;
        }
        if (VehicleController* c = active_controller()) c->set_current_speed(0.0f);
    }
}

void shipconrols::Forwad() {
    bool ok = false;
    float v = slider_value(ok);
    if (!ok) {
        checked::report_missing(*this, "slider on slid");
        return;
    }
    if (v > 0.5f && v < 0.75f) {
        set_top_speed(45.0f, 70.0f);
        press(true);
    } else if (v > 0.35f && v < 0.5f) {
        set_top_speed(25.0f, 30.0f);
        press(true);
    } else if (v > 0.1f && v < 0.35f) {
        set_top_speed(15.0f, 20.0f);
        press(false);
    }
    if (v <= 0.1f) {
        set_throttle(0.1f);
        set_top_speed(15.0f, 20.0f);
        press(false);
    }
    if (v >= 0.75f) {
        set_throttle(0.75f);
        set_top_speed(45.0f, 70.0f);
        press(true);
    }
}

} // namespace th
