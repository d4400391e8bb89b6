#pragma once
// The ramming enemies of each level: which tag is which enemy, what a ram costs it, when it burns, which of
// the five flag slots it uses, and how many beaten enemies lower the finish gate.
#include <span>
#include <string_view>

namespace th {

struct RammingEnemy {
    int level = 0;
    std::string_view tag;   // "enemy1" .. "enemy5"
    int number = 0;         // index into enemyhealth.barfilling and .fire; its vessel is cars[number - 1]
    float loss_fast = 0.0f; // bar lost per ram above speed 40
    float loss_slow = 0.0f; // bar lost per ram at 40 or below
    float burn_below = 0.0f;
    int slot = 0;           // 0..4: the ok/check flags and the wait call it uses
};

// Every row; a level has at most one row per tag and per slot
std::span<const RammingEnemy> ramming_enemies();
const RammingEnemy* ramming_enemy(int level, std::string_view tag);
const RammingEnemy* ramming_enemy_in_slot(int level, int slot);

// Beaten enemies that lower the finish gate (0: the level's gate is not lowered by a count)
int ramming_gate_count(int level);

// The entries of moveup.car released when the gate has risen (the player's vessel, 0, always is)
struct CarRange {
    int first = 0;
    int last = -1;
};
CarRange ramming_released_cars(int level);

} // namespace th
