/*
 * Sorts scene children by name in two delayed steps that share parallel arrays, one index per
 * child. awake sizes the arrays and schedules both steps; sorter_alpha records names, codes and
 * refs, and sorter_alpha_next2 filters, orders and re-parents from those records. The second step
 * depends on the first having run.
 */
#include "game/visuals/sort_my_way_vok.h"

#include <algorithm>
#include <array>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/scheduler.h"

#include "game/state/checked_objects.h"

namespace th {

void SortMyWayVok::describe(TypeInfo<SortMyWayVok>& t) {
    t.field("NameOfParent", &SortMyWayVok::NameOfParent);
    t.field("fromThis", &SortMyWayVok::fromThis);
    t.method("sorter_alpha", &SortMyWayVok::sorter_alpha);
    t.method("sorter_alpha_next2", &SortMyWayVok::sorter_alpha_next2);
}

void SortMyWayVok::awake() {
    total_length = transform().child_count();
    array1.assign(total_length, {});
    array2.assign(total_length, 0);
    array3.assign(total_length, 0);
    array4.assign(total_length, 0);
    gameOBJS.assign(total_length, ObjectRef());
    log::debug(std::to_string(total_length));
    invoke(*this, "sorter_alpha", 0.5f);
    invoke(*this, "sorter_alpha_next2", 5.0f);
}

void SortMyWayVok::sorter_alpha() {
    SceneObject* from = checked::object(*this, &SortMyWayVok::fromThis);
    if (!from) return;
    // Limits the loop to the slots allocated in awake as well as to the children present now.
    int n = std::min(total_length, from->transform().child_count());
    for (int index = 0; index < n; ++index) {
        SceneObject& child = from->transform().child(index)->object();
        const std::string& name = child.name();
        if (name.size() < 3) continue;
        array1[index] = name;
        array2[index] = static_cast<unsigned char>(name[0]);
        array3[index] = static_cast<unsigned char>(name[1]);
        array4[index] = static_cast<unsigned char>(name[2]);
        // Holding refs means that the second step does not depend on child indices, which shift as
        // children leave their old parent.
        gameOBJS[index] = ObjectRef(&child);
    }
}

void SortMyWayVok::sorter_alpha_next2() {
    SceneObject* parent = checked::find(*this, NameOfParent);
    if (!parent) return;
    auto in_range = [this](int code) { return code >= min_ACCII && code < max_ACCII; };
    std::vector<int> order;
    for (int k = 0; k < static_cast<int>(gameOBJS.size()); ++k) {
        if (gameOBJS[k] && in_range(array2[k]) && in_range(array3[k]) && in_range(array4[k])) order.push_back(k);
    }
    // The same order as counting every (a, b, c) upward and taking the children in index order at each
    std::stable_sort(order.begin(), order.end(), [this](int l, int r) {
        // std::array compares element by element, so the second code matters only when the first
        // ones are equal: "Abz" comes before "Aca".
        return std::array{array2[l], array3[l], array4[l]} < std::array{array2[r], array3[r], array4[r]};
    });
    for (int k : order) {
        // The ref is tested again just before use, and an empty one is passed over.
        if (SceneObject* child = gameOBJS[k].get()) {
            child->transform().set_parent(&parent->transform(), true);
            child->transform().set_as_last_sibling();
        }
    }
}

} // namespace th
