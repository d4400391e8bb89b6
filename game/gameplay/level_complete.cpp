/*
 * Resolves what a cannon projectile has hit and uses the current level's row to decide the effect.
 * Each handled tag removes the projectile first; a ship hit then goes to the pirate rule or the
 * duel rule. In a duel the damage is sent by name to the ship's health behaviour, and the health
 * bar read afterwards decides whether the ship sinks. Results leave through GameManager (gamewin,
 * enemy) and TimeBonus, and `instance` points to the projectile that woke last.
 */
#include "game/gameplay/level_complete.h"

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"

#include "game/gameplay/enemy_ship_health.h"
#include "game/gameplay/game_controller.h"
#include "game/levels/level_table.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"
#include "game/state/time_bonus.h"
#include "game/vehicles/controlshide.h"

namespace th {

Ref<LevelComplete> LevelComplete::instance;

void LevelComplete::describe(TypeInfo<LevelComplete>& t) {
    t.field("Explosion", &LevelComplete::Explosion); // a template ("@Explosion")
    t.field("shipDistroy", &LevelComplete::shipDistroy);
    t.field("ranOutOfBullets", &LevelComplete::ranOutOfBullets);
}

void LevelComplete::awake() {
    instance = Ref<LevelComplete>(this);
    shipDistroy = false;
    ranOutOfBullets = false;
}

void LevelComplete::on_destroy() {
    // A newer projectile may have taken over `instance` by now, so an older one clears it only
    // while it still points here.
    if (instance.get() == this) instance.reset();
}

// The collision handler goes on using this object after the call, so it relies on
// world().destroy() not freeing it on the spot. The flag is what turns away contacts that arrive
// in between.
void LevelComplete::destroy_self() {
    destroyed_ = true;
    world().destroy(&object());
}

// controlshide's fire() comes after the switch of controls; without that component neither step
// happens.
void LevelComplete::hide_and_fire() {
    SceneObject* gp = checked::find(*this, "GamePlay");
    controlshide* ch = checked::component<controlshide>(*this, gp);
    if (!ch) return;
    if (GameManager::Instance().i == 1) {
        ch->shipcontrols();
    } else {
        ch->toopcontrol();
    }
    ch->fire();
}

// The force is purely vertical, and its sign in the level row decides up or down. Applied at the
// hit point instead of the centre of mass, it can also tip the ship. Collider, AI driver and
// vehicle controller are then switched off so that the wreck neither takes box hits nor steers on.
void LevelComplete::sink(SceneObject& ship, const Vec3& point, float force) {
    if (Rigidbody* b = checked::body(*this, &ship)) b->add_force_at_position(Vec3(0.0f, force, 0.0f), point);
    if (auto* box = checked::component<BoxCollider>(*this, &ship)) box->set_enabled(false);
    if (SceneObject* tpl = checked::object(*this, &LevelComplete::Explosion)) {
        world().instantiate(*tpl, point, quat_identity());
    }
    checked::set_enabled<AiDriver>(*this, &ship, false);
    checked::set_enabled<VehicleController>(*this, &ship, false);
}

void LevelComplete::on_collision_enter(const Collision& collision) {
    // A projectile already on its way out takes no part in later contacts of the same step
    if (destroyed_ || !collision.object) return;
    GameManager& gm = GameManager::Instance();
    const LevelRow& row = level_row(gm.i_CurrentLevel);
    const std::optional<Duel>& duel = row.combat.duel;
    SceneObject& other = *collision.object;
    // A collision may carry no contacts; the other object's position then stands in for the hit
    // point, so the push and the explosion still have a place.
    Vec3 point = collision.contacts.empty() ? other.transform().position() : collision.contacts.front().point;

    // 1: the sea surface never stops a cannonball
    GameController* director = GameController::instance;
    if (!director) {
        checked::report_missing(*this, "GameController.instance");
    } else if (SceneObject* water = checked::object(*this, *director, &GameController::water)) {
        auto* sea = checked::component<Collider>(*this, water);
        auto* own = checked::component<Collider>(*this, &object());
        if (sea && own && Engine::current()) physics().ignore_collision(*own, *sea);
    }

    if (other.tag() == "Projectile") {
        // 2
        log::debug(other.name());
        destroy_self();
        shipDistroy = true;
        // The preference defaults to 0, so with nothing stored the hit stays silent.
        if (prefs().get_int("Sound", 0) == 1 && director) {
            if (AudioSource* s = checked::ref(*this, *director, &GameController::enemyShipDistroySound)) {
                s->play();
            }
        }
        // The pirate rule comes before the duel: a row with both would use only this one. It reads
        // no health, so a single hit sinks the ship and wins.
        if (const std::optional<PirateHit>& pirate = row.combat.pirate) {
            log::debug("ok");
            sink(other, point, pirate->sink_force);
            gm.gamewin = true;
            TimeBonus::grant(pirate->bonus);
            hide_and_fire();
        } else if (duel) {
            // A hit in ship mode (a cannonball still flying after switching back) only removes the ball
            if (gm.i == 1) return;
            // Health is looked up on the ship by name, while sink() below acts on the object
            // actually hit.
            SceneObject* first = checked::find(*this, "passangership1");
            checked::call(*this, first, "shiphealth", "damagehealth");
            checked::call(*this, first, "shiphealth", "ok");
            auto* health = first ? first->get_component<EnemyShipHealth>() : nullptr;
            // Read after the damage calls, so the hit that empties the bar is also the one that
            // sinks the ship. A fill of exactly 0 counts as sunk.
            if (health && health->health_bar_fill() <= 0.0f) {
                log::debug("first enemy ship sunk");
                gm.enemy += 1;
                sink(other, point, duel->first_sink_force);
                checked::call(*this, first, "shiphealth", "ist");
            } else if (first && !health) {
                checked::report_missing(*this, "shiphealth bar on 'passangership1'");
            }
        }
    } else if (other.tag() == "Projectile1") {
        // 3
        destroy_self();
        // The projectile is already gone at this point, so without a duel, or in ship mode, the
        // hit has no other effect.
        if (!duel || gm.i == 1) return;
        // Granted on each hit that gets this far, not just the sinking one; hits on the first ship
        // earn no bonus.
        TimeBonus::grant(duel->second_hit_bonus);
        SceneObject* second = checked::find(*this, "passangership2");
        SceneObject* first = checked::find(*this, "passangership1");
        checked::call(*this, second, "shiphealth", "damagehealth1");
        // Goes to the first ship although the damage went to the second.
        checked::call(*this, first, "shiphealth", "ok1");
        auto* health = second ? second->get_component<EnemyShipHealth>() : nullptr;
        if (health && health->health_bar_fill() <= 0.0f) {
            log::debug("second enemy ship sunk");
            gm.enemy += 1;
            log::debug(std::to_string(gm.enemy));
            sink(other, point, duel->second_sink_force);
            checked::call(*this, second, "shiphealth", "second");
        } else if (second && !health) {
            checked::report_missing(*this, "shiphealth bar on 'passangership2'");
        }
    } else if (other.tag() == "water" || other.tag() == "road") {
        // 4
        destroy_self();
    }
}

} // namespace th
