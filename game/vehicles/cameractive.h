#pragma once
// A two-camera toggle for a camera button: each press shows one camera and hides the other, `cam` first.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class cameractive : public Behaviour {
public:
    ObjectRef cam;
    ObjectRef cam1;

    void awake() override { check = false; }
    void camer();
    bool showing_cam() const { return check; }

    static void describe(TypeInfo<cameractive>& t);

private:
    bool check = false; // `cam` is the one shown
};

} // namespace th
