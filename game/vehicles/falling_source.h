#pragma once
// The bike kit asks a falling source whether its riders fall as ragdolls; the game answers with GameManager.falling

namespace th {

// Makes the bike kit's rider ragdolls follow GameManager.falling
void install_falling_source();

} // namespace th
