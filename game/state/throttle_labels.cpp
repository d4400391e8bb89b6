/*
 * Each frame the two labels are compared with the pair of words that fits the current value of
 * `cars`, and a text is written only when it differs.
 */
#include "game/state/throttle_labels.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

#include "game/state/game_manager.h"

namespace th {

void ThrottleLabels::describe(TypeInfo<ThrottleLabels>& t) {
    t.field("ahead", &ThrottleLabels::ahead);
    t.field("astern", &ThrottleLabels::astern);
}

void ThrottleLabels::update() {
    bool truck = GameManager::Instance().cars == 1;
    const char* words[2] = {truck ? "FORWARD" : "AHEAD", truck ? "REVERSE" : "ASTERN"};
    ObjectRef ThrottleLabels::*labels[2] = {&ThrottleLabels::ahead, &ThrottleLabels::astern};
    for (int k = 0; k < 2; ++k) {
        // An unset label, or one without a Text, is skipped without affecting the other.
        SceneObject* o = (this->*labels[k]).get();
        auto* text = o ? o->get_component<Text>() : nullptr;
        if (text && text->text != words[k]) text->text = words[k];
    }
}

} // namespace th
