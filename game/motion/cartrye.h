#pragma once
// A wheel that keeps spinning about the world x axis at 300 degrees/s
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class cartrye : public Behaviour {
public:
    void awake() override;
    static void describe(TypeInfo<cartrye>& t);

protected:
    virtual float rate() const { return 300.0f; }
};

} // namespace th
