#pragma once
// Switches the vessel between ship mode (steer with the driving widgets) and cannon mode (turn and fire the
// cannon). Its two operations are bound to the mode buttons.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class controlshift : public Behaviour {
public:
    ObjectRef truck;                     // the player's vessel (vehicle controller, rigid body)
    ObjectRef cam;                       // ship-mode camera
    ObjectRef cam1;                      // cannon-mode camera
    ObjectRef boat;                      // carries the hull's BarrelEffect
    ObjectRef boatsaver;                 // shown only in ship mode
    ObjectRef top1;                      // the cannon model shown in ship mode
    ObjectRef too2;                      // the playable cannon
    ObjectRef canopoint;                 // where the playable cannon sits in cannon mode
    ObjectRef camer;                     // a camera shown in ship mode
    ObjectRef toopcontrol;               // the cannon control panel
    ObjectRef shipbtn;                   // ship-mode button
    ObjectRef toopbtn;                   // cannon-mode button
    std::vector<ObjectRef> truckcontrol; // the driving widgets; 3 carries the throttle slider

    void toop1();
    void ship1();

    static void describe(TypeInfo<controlshift>& t);
};

} // namespace th
