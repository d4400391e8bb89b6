#pragma once
// A test animator: at start it clears the animator's bool "Runing".
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class Animator;

class Testscript : public Behaviour {
public:
    int counter = 0;    // not read
    Ref<Animator> anim; // run-time: the object's animator

    void start() override;
    void animation() {}

    static void describe(TypeInfo<Testscript>& t);
};

} // namespace th
