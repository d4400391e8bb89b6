#pragma once
// A zero-gravity zone: tagged volumes ("force", "force2") set the player's vehicle spinning afloat with a
// camera on it, and the matching exit volumes ("force1", "force3") give it its weight back.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class Rigidbody;

class freez : public Behaviour {
public:
    ObjectRef player; // the player's vehicle (rigid body)
    ObjectRef camer;  // shown while spinning
    ObjectRef coll;
    ObjectRef coll1;
    ObjectRef coll2;
    ObjectRef coll3;
    std::vector<ObjectRef> use; // effect objects (2)
    bool check = false;
    float i = 1.0f; // no use

    void awake() override { i = 0.25f; }
    void on_trigger_enter(Collider& other) override;

    static void describe(TypeInfo<freez>& t);

private:
    void spin(Rigidbody* body);
    void weight(Rigidbody* body);
};

} // namespace th
