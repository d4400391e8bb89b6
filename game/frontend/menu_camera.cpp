/*
 * The name test runs once, at start, and is case-sensitive, so a scene called "garage" would not
 * match.
 */
#include "game/frontend/menu_camera.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace th {

void MenuCamera::describe(TypeInfo<MenuCamera>&) {}

void MenuCamera::start() {
    if (world().active_scene().name().find("Garage") != std::string::npos) object().set_active(false);
}

} // namespace th
