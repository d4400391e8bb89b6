#include "game/motion/mover_levels.h"

#include <array>

namespace th {
namespace {

// Only the levels whose jacks differ have a row; every other level takes the defaults
const std::array kRows{
    MoverLevelRow{.level = 3, .jack = {.out_y = -0.5f, .out_delay = 0.5f, .back_y = -1.45f}},
    MoverLevelRow{.level = 6, .jack1 = {.out_y = -0.2f, .out_delay = 0.2f, .back_y = -1.3f}},
    MoverLevelRow{.level = 7, .jack1 = {.out_y = 0.7f, .out_delay = 0.2f, .back_y = -0.2f}},
};

const MoverLevelRow kDefault{};

} // namespace

const MoverLevelRow& mover_level_row(int level) {
    for (const MoverLevelRow& row : kRows) {
        if (row.level == level) return row;
    }
    return kDefault;
}

} // namespace th
