#pragma once
// Each frame the named object is found and asked for the same looping move; an identical request is ignored,
// so one tween keeps running.
#include <string>

#include "engine/core/component.h"
#include "engine/tween/tween_service.h"

namespace th {

template <class T> class TypeInfo;

class LoopingDrive : public Behaviour {
public:
    void update() override;

protected:
    struct Drive {
        std::string object; // empty: nothing this level
        float z = 0.0f;
        float duration = 1.0f;
        Loop loop = Loop::Loop;
    };
    virtual Drive drive() const = 0;

private:
    bool reported_ = false;
};

} // namespace th
