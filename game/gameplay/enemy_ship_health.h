#pragma once
// What a cannonball asks of an enemy ship's health behaviour in the cannon duel: the fill of its health bar.
// The duel's health behaviour implements it; its damage operations are called by name.
namespace th {

class EnemyShipHealth {
public:
    virtual ~EnemyShipHealth() = default;
    // Fill of the ship's health bar, 1 full .. 0 sunk
    virtual float health_bar_fill() const = 0;
};

} // namespace th
