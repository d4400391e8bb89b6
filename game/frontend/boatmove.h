#pragma once
// The stopping waypoints of the map's ship: the path mover calls one operation per level harbour. Each acts
// only on its own level: it stops the ship, takes the lock markers off the open levels up to it and makes
// their buttons clickable, with the pulse on the current one.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class boatmove : public Behaviour {
public:
    ObjectRef boat;                // the ship marker, with a path mover
    std::vector<ObjectRef> levels; // elements 0..10: buttons of levels 2..12; element 11: level 1
    std::vector<ObjectRef> locked; // element k: the lock marker of level k + 2

    void second();
    void third();
    void four();
    void five();
    void six();
    void eight();
    void nine();
    void ten();
    void elaven();
    void thirteen();
    void fiveteen();

    static void describe(TypeInfo<boatmove>& t);

private:
    void arrive(int N);
};

} // namespace th
