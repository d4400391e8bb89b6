#pragma once
// Base of everything that draws (meshes, UI graphics, text, sprites): switching `enabled` off hides it
// without deactivating the object, so finds by name still see it.
#include "engine/core/component.h"

namespace th {

class Renderer : public Behaviour {
public:
    // Lower draws first among UI graphics of one canvas (ties: hierarchy order)
    int sorting_order = 0;
};

} // namespace th
