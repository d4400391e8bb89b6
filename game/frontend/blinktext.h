#pragma once
// Blinks its text red and white with a 4 s period while the shared state's `blink` is set at the start of each
// period; a period that begins with `blink` clear ends the blinking for good.
#include "engine/core/component.h"
#include "engine/time/routine.h"

namespace th {

template <class T> class TypeInfo;

class Blinktext : public Behaviour {
public:
    void start() override;

    Routine blinkEffect();

    static void describe(TypeInfo<Blinktext>& t);

private:
    void colour(const Color& c);

    [[maybe_unused]] float time = 0.0f; // not read
};

} // namespace th
