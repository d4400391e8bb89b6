#pragma once
// The finish-line volume of a bike course: each computer-driven bike that passes counts a rank and moves the
// finish-line effect to the course's finish point; the player's first pass makes the line visible.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class collider_to_create_finish_line : public Behaviour {
public:
    bool second = true; // run-time: the player's vehicle has not passed yet
    int rank = 0;       // run-time: bikes that have passed

    void on_trigger_enter(Collider& other) override;
    void fx1();

    static void describe(TypeInfo<collider_to_create_finish_line>& t);
};

} // namespace th
