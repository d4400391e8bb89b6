/*
 * Caches the animator of its own object at start and sets one of its bools; without an animator
 * the bool step is skipped.
 */
#include "game/frontend/testscript.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/kits/animation/animation.h"

#include "game/state/checked_objects.h"

namespace th {

void Testscript::describe(TypeInfo<Testscript>& t) {
    t.field("counter", &Testscript::counter);

    t.method("animation", &Testscript::animation);
}

void Testscript::start() {
    anim = Ref<Animator>(checked::component<Animator>(*this, &object()));
    if (Animator* a = anim.get()) a->set_bool("Runing", false);
}

} // namespace th
