/*
 * Sets the device's target frame rate once, when the behaviour starts.
 */
#include "game/frontend/set_fps.h"

#include "engine/core/registry.h"
#include "engine/device/device.h"

namespace th {

void SetFPS::describe(TypeInfo<SetFPS>&) {}

void SetFPS::start() {
    device().set_target_frame_rate(60);
}

} // namespace th
