/*
 * Hands the target's current position to the navigation agent every frame, so the path follows a
 * target that moves.
 */
#include "game/missions/finding.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/kits/nav/navigation.h"

#include "game/state/checked_audio.h"
#include "game/state/checked_kits.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"

namespace th {

void finding::describe(TypeInfo<finding>& t) {
    t.field("target", &finding::target);
}

void finding::awake() {
    agent = Ref<NavMeshAgent>(checked::component<NavMeshAgent>(*this, &object()));
}

void finding::update() {
    NavMeshAgent* a = agent.get();
    Transform* t = target.get();
    if (!a || !t) {
        // Only a missing target is reported here, and once. Without an agent update() just stays
        // idle, since awake() has already made that lookup.
        if (!warned_ && !t) {
            warned_ = true;
            checked::report_missing(*this, "target");
        }
        return;
    }
    a->set_destination(t->position());
}

} // namespace th
