/*
 * Collects the child objects at awake and releases them front to back from a coroutine that the
 * car's entry starts. A part first becomes non-kinematic so it can fall, and after the wait its
 * box collider becomes a trigger, which no longer blocks what it touches.
 */
#include "game/combat/bridg.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/scheduler.h"

#include "game/state/checked_objects.h"

namespace th {

void Bridg::describe(TypeInfo<Bridg>& t) {
    t.field("waring", &Bridg::waring);
    t.field("time", &Bridg::time);
    t.field("timer", &Bridg::timer);
    t.method("collapse", &Bridg::collapse);
}

void Bridg::awake() {
    BrigdePart.clear();
    for (Transform* child : transform().children())
        BrigdePart.emplace_back(&child->object());
}

void Bridg::on_trigger_enter(Collider& other) {
    if (other.object().tag() != "myCar") return;
    scheduler().start_routine(*this, collapse());
}

Routine Bridg::collapse() {
    timer = 0.35f;
    while (!BrigdePart.empty()) {
        SceneObject* part = BrigdePart.front().get();
        if (Rigidbody* b = part ? part->get_component<Rigidbody>() : nullptr) b->set_kinematic(false);
        co_await wait_seconds(timer);
        if (BrigdePart.empty()) co_return;
        // The front is read again because the list is shared and may have changed while the
        // routine was suspended.
        part = BrigdePart.front().get();
        if (auto* box = part ? part->get_component<BoxCollider>() : nullptr) box->set_trigger(true);
        if (BrigdePart.size() > 1) BrigdePart.erase(BrigdePart.begin());
    }
}

} // namespace th
