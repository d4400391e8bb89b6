#include "game/state/checked_report.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/log/assert.h"
#include "engine/log/log.h"

#include "game/state/game_manager.h"

namespace th::checked {

namespace {
// A broken invariant of the game code, not of content. A lookup cannot go on without the field's name, so
// this stops in every build (release included), through the same path as TH_ASSERT.
[[noreturn]] void broken(const std::string& why) {
    log::assert_failed("field is registered", why, __FILE__, __LINE__);
}
} // namespace

std::string who_text(const Component& who) {
    return who.type_name() + " on '" + who.object().name() + "'";
}

void report_missing(const Component& who, std::string_view what) {
    log::debug(who_text(who) + ": " + std::string(what) + " is missing; skipped");
}

std::string field_name(const Component& owner, const void* address) {
    if (const TypeDesc* type = owner.type()) {
        for (const FieldDesc& f : type->fields) {
            if (f.address && f.address(owner) == address) return f.name;
        }
    }
    broken("a member of " + owner.type_name() + " that is not a registered field was named in a lookup");
}

std::string FieldName::text() const {
    if (owner_) {
        std::string name = field_name(*owner_, address_);
        return qualified_ ? owner_->type_name() + "." + name : name;
    }
    const char* shared = GameManager::field_name(shared_);
    if (!shared) broken("a member of GameManager that is not a scene-object field was named in a lookup");
    return std::string("GameManager.") + shared;
}

void Once::report(const Component& who, std::string_view what) {
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
    reported_.emplace_back(what);
    report_missing(who, what);
}

} // namespace th::checked
