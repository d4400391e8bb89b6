/*
 * Keeps the device the engine currently uses in one slot and gives Device its recording behaviour:
 * a setter stores the value, then appends a line of text that count() can look up.
 */
#include "engine/device/device.h"

#include <algorithm>

#include "engine/log/service.h"

namespace th {
namespace {
ServiceSlot<Device> g_device("device", "no device installed; using an idle null device that only records calls");
} // namespace

Device& device() {
    return g_device.get();
}
void set_device(Device* d) {
    g_device.install(d);
}

// Compares whole strings, arguments included: after set_vsync_count(0), "vsync 0" counts 1 and
// "vsync" counts 0.
int Device::count(const std::string& call) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

void Device::vibrate() {
    record("vibrate");
}
void Device::open_url(const std::string& url) {
    record("open_url " + url);
}
void Device::quit() {
    record("quit");
    quit_requested_ = true;
}
void Device::set_keep_awake(bool on) {
    keep_awake_ = on;
    record(std::string("keep_awake ") + (on ? "1" : "0"));
}
// The enum is recorded by position, so LandscapeLeft gives "orientation 1" and reordering the
// enumerators changes the text.
void Device::set_orientation(ScreenOrientation o) {
    orientation_ = o;
    record("orientation " + std::to_string(static_cast<int>(o)));
}
void Device::set_target_frame_rate(int fps) {
    target_frame_rate_ = fps;
    record("target_frame_rate " + std::to_string(fps));
}
void Device::set_vsync_count(int n) {
    vsync_count_ = n;
    record("vsync " + std::to_string(n));
}
void Device::set_cursor_visible(bool visible) {
    cursor_visible_ = visible;
    record(std::string("cursor_visible ") + (visible ? "1" : "0"));
}
void Device::set_cursor_locked(bool locked) {
    cursor_locked_ = locked;
    record(std::string("cursor_locked ") + (locked ? "1" : "0"));
}

} // namespace th
