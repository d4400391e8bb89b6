/*
 * Turns a wrong contact into a failed level. The collision and trigger handlers sort contacts by
 * tag, raise flags in the shared GameManager and have GameController open popup 4, in some cases
 * with the fail sound. GameManager's popcheck is the latch: both handlers act only while it is 0,
 * and it goes to 1 before a contact opens the popup, so one failure gives one popup. A set
 * gamewin, pause or time flag holds that popup back.
 */
#include "game/gameplay/gameover.h"

#include "engine/core/registry.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"

#include "game/gameplay/game_controller.h"
#include "game/state/checked_audio.h"
#include "game/state/checked_objects.h"
#include "game/state/checked_ui.h"
#include "game/state/game_manager.h"
#include "game/state/sounds_manager.h"
#include "game/vehicles/controlshide.h"

namespace th {

namespace {
bool outcome_set() {
    const GameManager& gm = GameManager::Instance();
    return gm.gamewin || gm.pause || gm.time;
}
} // namespace

void gameover::describe(TypeInfo<gameover>& t) {
    t.field("controls", &gameover::controls);
    t.field("timer", &gameover::timer);
    t.method("wait", &gameover::wait);
    t.method("fire", &gameover::fire);
}

// Sets gameover first, so the flag stands even when "GamePlay" has no controlshide and the method
// leaves early. An i of 1 selects the ship variant of the controls; every other value takes
// toopcontrol().
void gameover::stop_and_hide() {
    GameManager& gm = GameManager::Instance();
    gm.gameover = true;
    checked::stop_audio(*this, checked::object(*this, &gameover::timer));
    auto* ch = checked::component<controlshide>(*this, checked::find(*this, "GamePlay"));
    if (!ch) return;
    if (gm.i == 1) {
        ch->shipcontrols();
    } else {
        ch->toopcontrol();
    }
}

// Opens the popup without a sound: the "Projectile" case uses it alone, while the "Head" case adds
// failure_sound() itself.
void gameover::failure_popup() {
    GameController* d = GameController::instance;
    if (!d) {
        checked::report_missing(*this, "the director");
        return;
    }
    d->onPopup(4);
    d->startAdDelay();
}

void gameover::failure_sound() {
    GameController* d = GameController::instance;
    if (!d) return;
    d->offSounds();
    SoundsManager* sm = SoundsManager::instance.get();
    if (sm) d->onSpecificSound(checked::ref(*this, *sm, &SoundsManager::LevelFail_DS));
}

void gameover::on_collision_enter(const Collision& collision) {
    if (!collision.object) return;
    GameManager& gm = GameManager::Instance();
    SceneObject& other = *collision.object;
    // 1: only wait() opens the popup and plays the sound, and only when it goes ahead
    if (other.tag() == "Hadler" && gm.popcheck == 0) {
        log::debug("okok");
        gm.falling = true;
        log::debug(other.name());
        stop_and_hide();
        wait();
    }
    // 2: latched like "Projectile1", so a warship rubbing along the hull fails the level once
    if ((other.tag() == "Projectile" || other.tag() == "Projectile1") && gm.popcheck == 0) {
        log::debug("okok");
        gm.falling = true;
        log::debug(other.name());
        if (!outcome_set()) {
            gm.popcheck = 1;
            stop_and_hide();
            failure_popup();
        }
    }
    // 3
    if (object().tag() == "Head" && gm.popcheck == 0) {
        log::debug("head hit " + other.name());
        gm.falling = true;
        if (!outcome_set()) {
            gm.popcheck = 1;
            gm.gameover = true;
            checked::set_button(*this, checked::find(*this, "PauseBtn"), false);
            failure_popup();
            failure_sound();
        }
    }
}

void gameover::on_trigger_enter(Collider& other) {
    GameManager& gm = GameManager::Instance();
    if (other.object().tag() != "road" || gm.popcheck != 0) return;
    // wait() does not look at popcheck, so taking the latch early only shuts out further contacts
    // and does not block the popup below.
    gm.popcheck = 1;
    gm.gameover = true;
    log::debug("off the road: " + other.object().name());
    gm.falling = true;
    stop_and_hide();
    wait();
}

void gameover::wait() {
    if (outcome_set()) return;
    GameManager& gm = GameManager::Instance();
    gm.popcheck = 1;
    gm.gameover = true;
    if (GameController* d = GameController::instance) d->startAdDelay();
    if (GameController* d = GameController::instance) d->onPopup(4);
    failure_sound();
}

// Unlike wait(), this neither asks outcome_set() nor touches the flags: every call opens the
// popup.
void gameover::fire() {
    if (GameController* d = GameController::instance) {
        d->startAdDelay();
        d->onPopup(4);
    }
    failure_sound();
}

} // namespace th
