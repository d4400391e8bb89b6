/*
 * Lowers an enemy's bar when it enters the trigger, using the level table for its number, slot,
 * losses and burn limit. on_trigger_enter finds the row by tag, sets flags by slot and counts
 * beaten enemies in the shared GameManager; update later turns burn flags into visible fires. A
 * beaten enemy is frozen at once and hidden later by the wait method of its slot. Level 1 skips
 * the freezing and counting and lowers the gate straight from the empty bar.
 */
#include "game/combat/enemyhealth.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/kits/vehicle/vehicle_kit.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/time/scheduler.h"
#include "engine/ui/image.h"

#include "game/levels/level_table.h"
#include "game/state/checked_objects.h"
#include "game/state/game_manager.h"

namespace th {

namespace {
// Indexed by slot: the scheduled call carries no argument, so the method name stands for the slot.
// Entry k must name the method that hides slot k and match a name registered in describe.
const char* const kWaitCalls[5] = {"wait", "wait1", "wait2", "wait3", "wait4"};

const RammingEnemy* enemy_by_tag(int level, const std::string& tag) {
    const auto& ramming = level_row(level).combat.ramming;
    if (!ramming) return nullptr;
    for (const RammingEnemy& e : ramming->enemies) {
        if (tag == e.tag) return &e;
    }
    return nullptr;
}

// The first row with the slot wins; null means the level has no ramming data or no enemy there.
const RammingEnemy* enemy_in_slot(int level, int slot) {
    const auto& ramming = level_row(level).combat.ramming;
    if (!ramming) return nullptr;
    for (const RammingEnemy& e : ramming->enemies) {
        if (e.slot == slot) return &e;
    }
    return nullptr;
}
} // namespace

void enemyhealth::describe(TypeInfo<enemyhealth>& t) {
    t.field("barfilling", &enemyhealth::barfilling); // 24 entries
    t.field("player", &enemyhealth::player);
    t.field("winpoint", &enemyhealth::winpoint);
    t.field("carspeed", &enemyhealth::carspeed);
    t.field("fire", &enemyhealth::fire); // 24 entries
    t.field("cars", &enemyhealth::cars); // 23 entries
    t.method("wait", &enemyhealth::wait);
    t.method("wait1", &enemyhealth::wait1);
    t.method("wait2", &enemyhealth::wait2);
    t.method("wait3", &enemyhealth::wait3);
    t.method("wait4", &enemyhealth::wait4);
}

void enemyhealth::awake() {
    ok_.fill(false);
    check_.fill(false);
}

float enemyhealth::player_speed() const {
    SceneObject* p = player.get();
    auto* v = p ? p->get_component<VehicleController>() : nullptr;
    return v ? v->current_speed() : 0.0f;
}

void enemyhealth::update() {
    carspeed = player_speed();
    int level = GameManager::Instance().i_CurrentLevel;
    for (int slot = 0; slot < 5; ++slot) {
        if (!ok_[static_cast<size_t>(slot)]) continue;
        const RammingEnemy* row = enemy_in_slot(level, slot);
        if (!row) continue; // stays requested on a level without that enemy
        // fire is indexed by the enemy number itself, while cars uses the number minus one.
        checked::set_active(*this, &enemyhealth::fire, row->number, true);
        ok_[static_cast<size_t>(slot)] = false;
    }
}

void enemyhealth::lower_gate() {
    checked::call(*this, checked::object(*this, &enemyhealth::winpoint), "moveup", "Down");
}

void enemyhealth::on_trigger_enter(Collider& other) {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    const RammingEnemy* row = enemy_by_tag(level, other.object().tag());
    if (row) {
        // 1
        carspeed = player_speed();
        Image* bar = nullptr;
        // A number past the end leaves bar null, so a short list and an empty entry are reported
        // alike.
        if (row->number < static_cast<int>(barfilling.size())) bar = barfilling[static_cast<size_t>(row->number)].get();
        if (!bar) checked::report_missing(*this, "barfilling[" + std::to_string(row->number) + "]");
        if (bar) {
            // A speed of exactly 40 still takes the slow loss.
            bar->set_fill_amount(bar->fill_amount() - (carspeed > 40.0f ? row->loss_fast : row->loss_slow));
            float fill = bar->fill_amount();
            // Slots must stay within 0 to 4, the size of both flag arrays and of kWaitCalls.
            size_t slot = static_cast<size_t>(row->slot);
            if (level == 1) {
                // 2
                if (fill < 0.3f) ok_[0] = true;
                if (fill <= 0.0f) lower_gate();
            } else {
                // 3
                if (fill <= 0.0f && !check_[slot]) {
                    checked::set_kinematic(*this, checked::entry(*this, &enemyhealth::cars, row->number - 1), true);
                    // Marks the enemy as counted. Without it, ramming an empty bar again would
                    // raise the count again and could carry it past the exact match the gate
                    // needs.
                    check_[slot] = true;
                    gm.enemy += 1;
                    scheduler().invoke(*this, kWaitCalls[slot], 3.0f);
                    if (level != 2 && level != 4) log::debug(std::to_string(gm.enemy));
                }
                if (fill < row->burn_below) ok_[slot] = true;
            }
        }
    }
    // 4
    const auto& ramming = level_row(level).combat.ramming;
    int target = ramming ? ramming->gate_count : 0;
    // Tested on every trigger entry, even by objects that match no enemy. With a gate_count of 3,
    // a count of 2 does nothing and 3 lowers the gate; a target of 0 turns the test off.
    if (target > 0 && gm.enemy == target) {
        if (level <= 4) log::debug("ok");
        lower_gate();
    }
}

void enemyhealth::hide(int slot) {
    // The row is looked up when the delay ends, using the level current at that moment.
    const RammingEnemy* row = enemy_in_slot(GameManager::Instance().i_CurrentLevel, slot);
    if (!row) return;
    checked::set_active(*this, &enemyhealth::cars, row->number - 1, false);
}

void enemyhealth::wait() {
    hide(0);
}
void enemyhealth::wait1() {
    hide(1);
}
void enemyhealth::wait2() {
    hide(2);
}
void enemyhealth::wait3() {
    hide(3);
}
void enemyhealth::wait4() {
    hide(4);
}

} // namespace th
