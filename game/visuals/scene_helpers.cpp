/*
 * Runs several separate helpers from the engine's awake and update calls. LightFacing finds a
 * light and a child by name, keeps refs to both and turns the child each frame; its subclasses
 * supply only the child's name. SpawnCasters fills its refs in awake and moves those objects in
 * update. SortMyWayVok works in two timed steps, and sorter_alpha must fill the arrays before
 * sorter_alpha_next2 reads them. The rest start a tween or decide when their object is destroyed.
 */
#include "game/visuals/scene_helpers.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween_service.h"

#include "game/state/checked_objects.h"

namespace th {

// -- Light-facing pieces --------------------------------------------------------------------------------------

SceneObject* LightFacing::find_piece() const {
    Transform* t = transform().find(piece_name_);
    return t ? &t->object() : nullptr;
}

void LightFacing::awake() {
    LightTarget = ObjectRef(world().find("2DLight"));
    piece_ = ObjectRef(find_piece());
}

void LightFacing::update() {
    // An empty ref is looked up again each frame, so a light that appears after awake is still
    // picked up; until then the frame ends with a warning.
    if (!LightTarget) LightTarget = ObjectRef(world().find("2DLight"));
    if (!LightTarget) {
        log::warning("2DLight NOT Found");
        return;
    }
    if (!piece_) piece_ = ObjectRef(find_piece());
    if (!piece_) {
        log::warning("NOT Collider Found");
        return;
    }
    Vec3 d = LightTarget->transform().position() - transform().position();
    // The direction runs from this object, not from the piece. When the light sits on this object
    // the direction has almost no length and defines no up axis, so the piece keeps its last
    // rotation.
    if (glm::length(d) > 1e-6f) piece_->transform().set_up(d);
}

void IntelliderCircle::describe(TypeInfo<IntelliderCircle>&) {}
void IntelliderCovenx::describe(TypeInfo<IntelliderCovenx>&) {}
void SmoothShadowFollow::describe(TypeInfo<SmoothShadowFollow>&) {}

// -- Falling shapes -------------------------------------------------------------------------------------------

void SpawnCasters::awake() {
    casters.assign(7, ObjectRef());
    SceneObject* square = checked::find(*this, "square");
    casters[0] = ObjectRef(square);
    // Looked up before the square is tested, so the line still falls in a scene that has no
    // square.
    line = ObjectRef(checked::find(*this, "line"));
    if (!square) return;
    // Slot 0 holds the original square where the scene placed it; the six copies share its parent
    // and start at random x and y within 35 units of the origin.
    for (int k = 1; k < 7; ++k) {
        float r1 = random().range(-1.0f, 1.0f);
        float r2 = random().range(-1.0f, 1.0f);
        SceneObject* copy = world().instantiate(*square, square->transform().parent());
        copy->transform().set_position(Vec3(r1 * 35.0f, r2 * 35.0f, 0.0f));
        casters[k] = ObjectRef(copy);
    }
}

void SpawnCasters::update() {
    for (ObjectRef& c : casters) {
        if (!c) continue;
        Transform& t = c->transform();
        Vec3 p = t.position();
        if (p.y < -30.0f) {
            float x = 15.0f * random().range(-1.0f, 1.0f);
            // Pushes x out by 12 so that shapes re-enter at the sides, between 12 and 27 units
            // from the centre. A draw of -0.5 gives -7.5, then -19.5; a draw of 0.4 gives 6, then
            // 18.
            x = x < 0.0f ? x - 12.0f : x + 12.0f;
            t.set_position(Vec3(x, 35.0f, p.z));
        } else {
            // The step is per frame, not per second. From 35 a shape needs 73 steps to pass -30
            // (35 - 65.7 = -30.7) and jumps back on the next frame.
            t.set_position(Vec3(p.x, p.y - 0.9f, p.z));
        }
    }
    if (line) {
        Transform& t = line->transform();
        Vec3 p = t.position();
        t.set_position(Vec3(p.x, p.y < -30.0f ? 40.0f : p.y - 0.9f, p.z));
    }
}

void SpawnCasters::describe(TypeInfo<SpawnCasters>&) {}

// -- Name sorting ---------------------------------------------------------------------------------------------

void SortMyWayVok::awake() {
    total_length = transform().child_count();
    array1.assign(total_length, {});
    array2.assign(total_length, 0);
    array3.assign(total_length, 0);
    array4.assign(total_length, 0);
    gameOBJS.assign(total_length, ObjectRef());
    log::debug(std::to_string(total_length));
    // The names are read at 0.5 s and the children are moved at 5 s. Both strings must match the
    // method names registered in describe.
    invoke(*this, "sorter_alpha", 0.5f);
    invoke(*this, "sorter_alpha_next2", 5.0f);
}

void SortMyWayVok::sorter_alpha() {
    SceneObject* from = checked::object(*this, &SortMyWayVok::fromThis);
    if (!from) return;
    // The arrays were sized in awake from this object's own child count, so the smaller count
    // keeps the index inside both the arrays and the child list.
    int n = std::min(total_length, from->transform().child_count());
    for (int index = 0; index < n; ++index) {
        SceneObject& child = from->transform().child(index)->object();
        const std::string& name = child.name();
        // A name under three characters leaves its slot with an empty ref, which the second step
        // skips.
        if (name.size() < 3) continue;
        array1[index] = name;
        // The unsigned cast keeps bytes above 127 positive where char is signed, so they compare
        // as high codes.
        array2[index] = static_cast<unsigned char>(name[0]);
        array3[index] = static_cast<unsigned char>(name[1]);
        array4[index] = static_cast<unsigned char>(name[2]);
        gameOBJS[index] = ObjectRef(&child);
    }
}

void SortMyWayVok::sorter_alpha_next2() {
    SceneObject* parent = checked::find(*this, NameOfParent);
    if (!parent) return;
    // The upper bound is exclusive. With the default bounds "Abc" (65, 98, 99) passes, while "A1b"
    // fails because '1' is 49.
    auto in_range = [this](int code) { return code >= min_ACCII && code < max_ACCII; };
    // Sorts indices rather than the arrays themselves, so the codes and refs of one child stay
    // under the same index.
    std::vector<int> order;
    for (int k = 0; k < static_cast<int>(gameOBJS.size()); ++k) {
        if (gameOBJS[k] && in_range(array2[k]) && in_range(array3[k]) && in_range(array4[k])) order.push_back(k);
    }
    // The same order as counting every (a, b, c) upward and taking the children in index order at each
    std::stable_sort(order.begin(), order.end(), [this](int l, int r) {
        return std::array{array2[l], array3[l], array4[l]} < std::array{array2[r], array3[r], array4[r]};
    });
    for (int k : order) {
        if (SceneObject* child = gameOBJS[k].get()) {
            child->transform().set_parent(&parent->transform(), true);
            // Sending each child to the end in sorted order leaves the moved ones in that order,
            // after those the parent already had.
            child->transform().set_as_last_sibling();
        }
    }
}

void SortMyWayVok::describe(TypeInfo<SortMyWayVok>& t) {
    t.field("NameOfParent", &SortMyWayVok::NameOfParent);
    t.field("fromThis", &SortMyWayVok::fromThis);
    t.method("sorter_alpha", &SortMyWayVok::sorter_alpha);
    t.method("sorter_alpha_next2", &SortMyWayVok::sorter_alpha_next2);
}

// -- Pulse and self-removal -----------------------------------------------------------------------------------

void DoTween_M::awake() {
    // The punch is sized from the scale at awake: a local scale of 2 gives a punch of 0.5.
    tweens().punch_scale(object(), {.duration = 2.0f,
                                    .punch = transform().local_scale() / 4.0f,
                                    .vibrato = 2,
                                    .elasticity = 0.75f,
                                    .repeats = -1});
}
void DoTween_M::describe(TypeInfo<DoTween_M>&) {}

void DeleteOverTime::awake() {
    // The timer starts only when the flag is off; otherwise update watches the child count, and an
    // object that has no children goes on its first update.
    if (!deleteAfterChilderen) world().destroy(&object(), deleteAfter);
}

void DeleteOverTime::update() {
    if (deleteAfterChilderen && transform().child_count() == 0) world().destroy(&object());
}

void DeleteOverTime::describe(TypeInfo<DeleteOverTime>& t) {
    t.field("deleteAfter", &DeleteOverTime::deleteAfter);
    t.field("deleteAfterChilderen", &DeleteOverTime::deleteAfterChilderen);
}

void Destroy::awake() {
    invoke(*this, "Dest", 2.0f);
}
void Destroy::Dest() {
    world().destroy(&object());
}
void Destroy::describe(TypeInfo<Destroy>& t) {
    t.method("Dest", &Destroy::Dest);
}

} // namespace th
