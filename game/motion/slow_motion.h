#pragma once
// The slow-motion zone: a "JET" entering sets the time scale to 0.2; anything leaving restores it 0.35 s later
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class slow_motion : public Behaviour {
public:
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    void RESUME_TIME();
    static void describe(TypeInfo<slow_motion>& t);
};

} // namespace th
