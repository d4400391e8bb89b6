/*
 * Holds the per-level data of the ramming fights as constant tables and answers lookups on them.
 * An enemy is found by level and tag or by level and slot, with a null result when the level has
 * no such row. Enemy numbers, gate counts and released car ranges describe the same fights in
 * separate places, so a change to a level's rows has to be carried through to the two functions at
 * the end.
 */
#include "game/combat/ramming_table.h"

#include <array>

namespace th {

namespace {
// Numbers run from 0 to 23 without gaps, in row order, and tie each row to moveup.car[number + 1].
// Losses and burn_below are on the same bar scale: from 1.0, two rams at 0.333 leave 0.334, still
// above a burn_below of 0.3, and a third leaves 0.001. Three rams at 0.25 leave 0.25, which is
// below 0.3 but only equal to a burn_below of 0.25.
constexpr std::array<RammingEnemy, 24> kRows{{
    {.level = 1, .tag = "enemy1", .number = 0, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.3f, .slot = 0},
    {.level = 2, .tag = "enemy1", .number = 1, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.3f, .slot = 0},
    {.level = 2, .tag = "enemy2", .number = 2, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.3f, .slot = 1},
    {.level = 4, .tag = "enemy1", .number = 3, .loss_fast = 0.33f, .loss_slow = 0.25f, .burn_below = 0.25f, .slot = 0},
    {.level = 4, .tag = "enemy2", .number = 4, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.25f, .slot = 1},
    {.level = 5, .tag = "enemy1", .number = 5, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.25f, .slot = 0},
    {.level = 5, .tag = "enemy2", .number = 6, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.25f, .slot = 1},
    {.level = 5, .tag = "enemy3", .number = 7, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.3f, .slot = 2},
    {.level = 7, .tag = "enemy1", .number = 8, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.25f, .slot = 0},
    {.level = 7, .tag = "enemy2", .number = 9, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.25f, .slot = 1},
    {.level = 7, .tag = "enemy3", .number = 10, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.3f, .slot = 2},
    {.level = 8, .tag = "enemy1", .number = 11, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.25f, .slot = 0},
    {.level = 8, .tag = "enemy2", .number = 12, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.25f, .slot = 1},
    {.level = 8, .tag = "enemy3", .number = 13, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.3f, .slot = 2},
    {.level = 8, .tag = "enemy4", .number = 14, .loss_fast = 0.333f, .loss_slow = 0.25f, .burn_below = 0.3f, .slot = 3},
    {.level = 10, .tag = "enemy1", .number = 15, .loss_fast = 0.333f, .loss_slow = 0.333f, .burn_below = 0.25f, .slot = 0},
    {.level = 10, .tag = "enemy2", .number = 16, .loss_fast = 0.333f, .loss_slow = 0.333f, .burn_below = 0.25f, .slot = 1},
    {.level = 10, .tag = "enemy3", .number = 17, .loss_fast = 0.333f, .loss_slow = 0.333f, .burn_below = 0.3f, .slot = 2},
    {.level = 10, .tag = "enemy4", .number = 18, .loss_fast = 0.333f, .loss_slow = 0.333f, .burn_below = 0.3f, .slot = 3},
    {.level = 12, .tag = "enemy1", .number = 19, .loss_fast = 0.5f, .loss_slow = 0.333f, .burn_below = 0.25f, .slot = 0},
    {.level = 12, .tag = "enemy2", .number = 20, .loss_fast = 0.5f, .loss_slow = 0.333f, .burn_below = 0.25f, .slot = 1},
    {.level = 12, .tag = "enemy3", .number = 21, .loss_fast = 0.5f, .loss_slow = 0.333f, .burn_below = 0.3f, .slot = 2},
    {.level = 12, .tag = "enemy4", .number = 22, .loss_fast = 0.25f, .loss_slow = 0.333f, .burn_below = 0.3f, .slot = 3},
    {.level = 12, .tag = "enemy5", .number = 23, .loss_fast = 0.5f, .loss_slow = 0.333f, .burn_below = 0.3f, .slot = 4},
}};
} // namespace

std::span<const RammingEnemy> ramming_enemies() { return kRows; }

// Level 5 with "enemy2" gives number 6 in slot 1. The pointer refers to the constant table, so it
// stays valid for the whole run and must not be freed.
const RammingEnemy* ramming_enemy(int level, std::string_view tag) {
    for (const RammingEnemy& r : kRows) {
        if (r.level == level && r.tag == tag) return &r;
    }
    return nullptr;
}

// Slots count from 0 while tags count from 1: level 8, slot 3 is "enemy4", number 14. Level 2,
// slot 2 has no row and gives null.
const RammingEnemy* ramming_enemy_in_slot(int level, int slot) {
    for (const RammingEnemy& r : kRows) {
        if (r.level == level && r.slot == slot) return &r;
    }
    return nullptr;
}

// The tests run upwards, so a level without rows takes the count of the next bound: 6 gives 3 and
// 9 gives 4. Level 11 passes them all and gives 0, as do levels above 12.
int ramming_gate_count(int level) {
    if (level <= 4) return 2;
    if (level <= 7) return 3;
    if (level <= 10) return 4;
    if (level == 12) return 5;
    return 0;
}

// Each range is the level's lowest and highest enemy number plus one: level 5 has numbers 5 to 7,
// hence cars 6 to 8. The default is 0 to -1, over which a loop from first to last does not run.
CarRange ramming_released_cars(int level) {
    switch (level) {
    case 1: return {1, 1};
    case 2: return {2, 3};
    case 4: return {4, 5};
    case 5: return {6, 8};
    case 7: return {9, 11};
    case 8: return {12, 15};
    case 10: return {16, 19};
    case 12: return {20, 24};
    default: return {};
    }
}

} // namespace th
