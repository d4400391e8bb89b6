#pragma once
// Miss lines of the checked scene operations. Content decides which objects, components and list entries exist;
// when one is missing, the step that needs it writes one debug line naming the asking behaviour and what is
// missing, and skips only that sub-action:
//
//   GameController on 'GamePlay': truck is missing; skipped
//   GameController on 'GamePlay': SoundsManager.LevelFail_DS is missing; skipped
//
// A field is named by its member pointer, and the name comes from the type registry (the name a scene file uses),
// so no caller spells a field's name twice. A member that is not a registered field is a programming error.
//
// The operations themselves are grouped by concern: checked_objects.h (scene objects, components, bodies),
// checked_ui.h (HUD, buttons, sliders, images), checked_audio.h (listener and sources), checked_kits.h (follow
// camera, minimap).
#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

class GameManager;

namespace checked {

// "GameController on 'GamePlay'"
std::string who_text(const Component& who);
// Writes the miss line: "<who>: <what> is missing; skipped"
void report_missing(const Component& who, std::string_view what);

// The registered name of the field of `owner` that lives at `address`. A member that is not registered stops the
// program: the caller passed a field the registry does not know.
std::string field_name(const Component& owner, const void* address);

// Names a field for a miss line; the text is looked up only when a line is written
class FieldName {
public:
    // A registered field of `owner`, at `address` inside it; `qualified` puts the owner's type in front
    // ("SoundsManager.LevelFail_DS"), for a field of another behaviour than the one asking
    FieldName(const Component& owner, const void* address, bool qualified = false)
        : owner_(&owner), address_(address), qualified_(qualified) {}
    // A scene-object field of the shared state ("GameManager.go_Level4")
    explicit FieldName(ObjectRef GameManager::*shared) : shared_(shared) {}

    std::string text() const;

private:
    const Component* owner_ = nullptr;
    const void* address_ = nullptr;
    bool qualified_ = false;
    ObjectRef GameManager::*shared_ = nullptr;
};

// The field `member` of `who` (its own field, or one it inherits)
template <class W, class F, class C>
requires std::derived_from<W, C> && std::derived_from<W, Component> FieldName field(const W& who, F C::*member) {
    return FieldName(who, &(who.*member));
}
// The field `member` of another behaviour `owner`, named with the owner's type
template <class O, class F, class C>
requires std::derived_from<O, C> && std::derived_from<O, Component> FieldName field_of(const O& owner, F C::*member) {
    return FieldName(owner, &(owner.*member), true);
}

// For steps that run every frame: a miss that lasts writes its line the first time only
class Once {
public:
    void report(const Component& who, std::string_view what);
    void report(const Component& who, const FieldName& name) { report(who, name.text()); }

private:
    std::vector<std::string> reported_;
};

} // namespace checked
} // namespace th
