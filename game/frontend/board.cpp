/*
 * Copies the shared name list once at start and numbers the rows, then writes both into the
 * scene's text objects when SetData is called. SetData works from the copies in NAMES_ and RANKS_,
 * so it has to run after start, and a later change to the shared list does not show here until
 * start runs again.
 */
#include "game/frontend/board.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

#include "game/frontend/ranking_list.h"
#include "game/state/checked_objects.h"

namespace th {

void BOARD::describe(TypeInfo<BOARD>& t) {
    t.field("RANKS_", &BOARD::RANKS_); // at least 8 entries

    t.method("SetData", &BOARD::SetData);
}

namespace {
// A filled slot whose text is not empty; a never-filled slot also differs from the empty text
bool differs_from_empty(const std::optional<std::string>& slot) {
    return !slot || !slot->empty();
}
} // namespace

void BOARD::start() {
    NAMES_ = Ranking_list::NAMES_;
    for (int j = 0; j < 8; ++j) {
        if (j >= static_cast<int>(RANKS_.size())) {
            checked::report_missing(*this, "RANKS_[" + std::to_string(j) + "]");
            continue;
        }
        // Clearing comes first so that a slot with an empty name, or one past the end of the list,
        // keeps no old number.
        RANKS_[static_cast<size_t>(j)].clear();
        if (j < static_cast<int>(NAMES_.size()) && differs_from_empty(NAMES_[static_cast<size_t>(j)]))
            RANKS_[static_cast<size_t>(j)] = std::to_string(j + 1);
    }
}

void BOARD::set_text(const std::string& object_name, const std::string& text) {
    SceneObject* o = checked::find(*this, object_name);
    if (!o) return;
    // Text is tried before TextMesh, so an object carrying both has just its Text changed.
    if (auto* t = o->get_component<Text>()) {
        t->text = text;
    } else if (auto* mesh = o->get_component<TextMesh>()) {
        mesh->text = text;
    } else {
        checked::report_missing(*this, "Text on '" + object_name + "'");
    }
}

void BOARD::SetData() {
    for (int r = 1; r <= 8; ++r) {
        size_t slot = static_cast<size_t>(r - 1);
        const std::optional<std::string> name = slot < NAMES_.size() ? NAMES_[slot] : std::optional<std::string>();
        std::string row = std::to_string(r);
        // A never-filled slot passes this test, so row 3 without a value reads "3." beside an
        // empty name, while a stored empty text blanks both.
        if (slot < NAMES_.size() && differs_from_empty(name)) {
            std::string rank = slot < RANKS_.size() ? RANKS_[slot] : std::string();
            set_text("rank" + row, rank + ".");
            set_text("name" + row, name.value_or(""));
        } else {
            set_text("rank" + row, "");
            set_text("name" + row, "");
        }
    }
}

} // namespace th
