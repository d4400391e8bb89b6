#pragma once
// Writes the first-run lock flags once per install: level 1 open, levels 2..12 locked. Lives in the first scene
// so that every selection screen reads initialised flags.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class LockInApps : public Behaviour {
public:
    void awake() override;

    static void describe(TypeInfo<LockInApps>& t);
};

} // namespace th
