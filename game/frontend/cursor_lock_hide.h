#pragma once
// Hides the cursor at start and keeps it locked every frame (for screens played without a pointer).
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class CursorLockHide : public Behaviour {
public:
    void start() override;
    void update() override;

    static void describe(TypeInfo<CursorLockHide>& t);
};

} // namespace th
