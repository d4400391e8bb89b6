#include "game/frontend/cursor_lock_hide.h"

#include "engine/core/registry.h"
#include "engine/device/device.h"

namespace th {

void CursorLockHide::describe(TypeInfo<CursorLockHide>&) {}

void CursorLockHide::start() {
    device().set_cursor_visible(false);
}

void CursorLockHide::update() {
    // Asked only when it is not locked already, so the device hears one request, not one a frame
    if (!device().cursor_locked()) device().set_cursor_locked(true);
}

} // namespace th
