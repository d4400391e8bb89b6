/*
 * Turns the loading panel on first and only then asks the world for the scene with the given name;
 * quitting goes straight to the device.
 */
#include "game/frontend/main_menu1.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/device/device.h"

#include "game/state/checked_objects.h"

namespace th {

void MainMenu1::describe(TypeInfo<MainMenu1>& t) {
    t.field("Loading", &MainMenu1::Loading);

    t.method("LoadLevel", &MainMenu1::LoadLevel);
    t.method("Exit", &MainMenu1::Exit);
}

void MainMenu1::LoadLevel(const std::string& name) {
    checked::set_active(*this, &MainMenu1::Loading, true);
    world().load_scene(name);
}

void MainMenu1::Exit() {
    device().quit();
}

} // namespace th
