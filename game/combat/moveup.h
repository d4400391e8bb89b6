#pragma once
// The finish gate of the ramming levels: the booms rise when the scene starts (the level's vessels are let
// go once they are up) and sink again, watched from a cut-away camera, when the level's enemies are beaten.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class moveup : public Behaviour {
public:
    static constexpr float kRaised = 15.68f; // local y of `win`
    static constexpr float kLowered = 14.0f;

    ObjectRef camer;            // the cut-away camera
    ObjectRef win;              // the gate: parent of the booms
    ObjectRef arrow;            // the exit arrow shown on level 1
    std::vector<ObjectRef> car; // 0 the player's vessel; enemy number n is car[n + 1]

    void start() override;
    void Down();
    void stop2();
    void stop3();

    static void describe(TypeInfo<moveup>& t);

private:
    void move_gate(float y, const char* on_complete);
    void pause_button(bool on);
};

} // namespace th
