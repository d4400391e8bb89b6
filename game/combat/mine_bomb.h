#pragma once
// A sea mine with a warning light. Its `Blink` routine toggles the light every second for as long as it
// runs; the scene starts it (the mine does not start it by itself).
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace th {

template <class T> class TypeInfo;

class MineBomb : public Behaviour {
public:
    ObjectRef _light; // the warning light

    Routine Blink();

    static void describe(TypeInfo<MineBomb>& t);
};

} // namespace th
