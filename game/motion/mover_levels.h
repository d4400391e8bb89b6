#pragma once
// The legs of the quay jacks, by level. One gameplay scene holds every level, so a jack reads the level that
// is current each time one of its legs starts.
namespace th {

// One jack's two legs: the outbound leg starts after `out_delay` seconds and rises to local y `out_y`; the
// return leg falls straight back to `back_y`. Both run at 3 units per second.
struct JackLegs {
    float out_y = -0.5f;
    float out_delay = 0.5f;
    float back_y = -1.4f;
};

// The values of the quay jacks for a level (1-based; levels without a row of their own take the defaults)
struct MoverLevelRow {
    int level = 0;
    JackLegs jack{};
    JackLegs jack1{.out_y = -0.5f, .out_delay = 0.3f, .back_y = -1.25f};
};

// The row of `level`
const MoverLevelRow& mover_level_row(int level);

} // namespace th
