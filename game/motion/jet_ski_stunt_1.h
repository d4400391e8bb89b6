#pragma once
// The stunt zone. Idle -> stunt started (b_coll_on) -> jet ski below height 30, dome placed (b_coll_on2) ->
// jet ski above 30 again: tiles solid, stunt camera off after 1 s -> idle.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class jet_ski_stunt_1 : public Behaviour {
public:
    ObjectRef jetski;
    bool b_coll_on = false;
    bool b_coll_on2 = false;

    // The height that separates the jump from the landing, in world units
    static constexpr float kLandingHeight = 30.0f;

    void awake() override;
    void update() override;
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    void ROTX();
    void cam_fo0();
    void RESUME_TIME();
    static void describe(TypeInfo<jet_ski_stunt_1>& t);

private:
    void set_tiles_trigger(bool trigger);
    void set_stunt_camera(bool on);
};

} // namespace th
