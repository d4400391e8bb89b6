/*
 * Turns held buttons into smooth pedal and steering values. Pointer events only flip pressed;
 * update then ramps input towards 1 or 0 each frame. Enabled steering controls keep themselves in
 * one shared list, which total sums for the vehicle, while a pedal is in no list and has to be
 * looked up.
 */
#include "engine/kits/vehicle/vehicle_controls.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/time/clock.h"

namespace th {

namespace {
// Enabled steering controls, in the order they were enabled
std::vector<SteerControl*>& steer_controls() {
    static std::vector<SteerControl*> list;
    return list;
}

float ramp(float value, bool up, float rise, float fall, float dt) {
    return up ? std::min(1.0f, value + std::max(rise, 0.0f) * dt) : std::max(0.0f, value - std::max(fall, 0.0f) * dt);
}
} // namespace

void PedalControl::update() {
    input = ramp(std::clamp(input, 0.0f, 1.0f), pressed, rise_rate, fall_rate, clock().delta_time());
}

void PedalControl::describe(TypeInfo<PedalControl>& t) {
    t.field("pressed", &PedalControl::pressed)
        .field("input", &PedalControl::input)
        .field("rise_rate", &PedalControl::rise_rate)
        .field("fall_rate", &PedalControl::fall_rate)
        .method("press", &PedalControl::press)
        .method("release", &PedalControl::release);
}

SteerControl::~SteerControl() {
    // The list holds plain pointers, so a destroyed control must leave it or total would read
    // freed memory.
    std::erase(steer_controls(), this);
}

float SteerControl::value() const {
    float d = direction;
    if (d == 0.0f && object_) {
        const std::string& n = name();
        bool left = n.find("Left") != std::string::npos || n.find("left") != std::string::npos;
        bool right = n.find("Right") != std::string::npos || n.find("right") != std::string::npos;
        // A name with both words or neither steers nowhere.
        d = left == right ? 0.0f : (left ? -1.0f : 1.0f);
    }
    return std::clamp(d, -1.0f, 1.0f) * input;
}

void SteerControl::on_enable() {
    auto& list = steer_controls();
    // Listing a control twice would count its steering twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) {
        list.push_back(this);
    }
}

void SteerControl::on_disable() {
    std::erase(steer_controls(), this);
    // Otherwise a button disabled while held would still steer when enabled again.
    pressed = false;
    input = 0.0f;
}

void SteerControl::update() {
    input = ramp(std::clamp(input, 0.0f, 1.0f), pressed, rise_rate, fall_rate, clock().delta_time());
}

float SteerControl::total() {
    float sum = 0.0f;
    for (const SteerControl* c : steer_controls()) {
        sum += c->value();
    }
    return std::clamp(sum, -1.0f, 1.0f);
}

void SteerControl::describe(TypeInfo<SteerControl>& t) {
    t.field("direction", &SteerControl::direction)
        .field("pressed", &SteerControl::pressed)
        .field("input", &SteerControl::input)
        .field("rise_rate", &SteerControl::rise_rate)
        .field("fall_rate", &SteerControl::fall_rate)
        .method("press", &SteerControl::press)
        .method("release", &SteerControl::release);
}

} // namespace th
