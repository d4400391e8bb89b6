#pragma once
// Asks for 60 frames a second at start.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class SetFPS : public Behaviour {
public:
    void start() override;

    static void describe(TypeInfo<SetFPS>& t);
};

} // namespace th
