#pragma once
// Cheap CPU particles for smoke, fire, wake and explosions: each particle has a position, velocity, age
// and size; the renderer reads the live ones and draws them as camera-facing quads.
//
// Emission runs while `emitting` is set, at `rate` per second, plus `burst` particles at once each time
// the emitter starts (play(), or activation with play_on_enable). `duration` > 0 turns emission off after that many
// seconds (a one-shot explosion). Particles use the emitter's own random numbers, so they never disturb the game's
// random sequence.
#include <cstdint>
#include <vector>

#include "engine/core/registry.h"

namespace th {

struct Particle {
    Vec3 position{0, 0, 0}; // world space, or emitter space when world_space is off
    Vec3 velocity{0, 0, 0};
    float age = 0.0f;
    float lifetime = 1.0f;
    // 0 at birth, 1 at death
    float life_fraction() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleEmitter : public Behaviour {
public:
    // On while emission runs; switch it to pause or resume emission (live particles carry on)
    bool emitting = true;
    // Start emitting (with the burst) each time the object becomes active (default true)
    bool play_on_enable = true;
    // Particles per second (default 10)
    float rate = 10.0f;
    // Particles emitted at once when the emitter starts (default 0)
    int burst = 0;
    // Seconds of emission after starting, 0 = without end (default 0)
    float duration = 0.0f;
    // Seconds each particle lives (default 1), varied by up to +-lifetime_jitter (fraction, default 0.2)
    float lifetime = 1.0f;
    float lifetime_jitter = 0.2f;
    // Units per second at birth (default 1), varied by up to +-speed_jitter (fraction, default 0.2)
    float start_speed = 1.0f;
    float speed_jitter = 0.2f;
    // Emission axis in the emitter's space (default up) and the cone's half angle in degrees (default 25)
    Vec3 direction{0, 1, 0};
    float spread = 25.0f;
    // Birth within a sphere of this radius around the emitter, units (default 0)
    float radius = 0.0f;
    // Units per second per second on every particle: gravity or buoyant smoke (default none)
    Vec3 acceleration{0, 0, 0};
    // Fraction of velocity lost per second (default 0)
    float drag = 0.0f;
    // Size at birth and at death, units; linear in between (defaults 0.5 and 0.5)
    float start_size = 0.5f;
    float end_size = 0.5f;
    // Colour at birth and at death, linear in between (defaults opaque white and transparent white)
    Color start_color;
    Color end_color{1, 1, 1, 0};
    // Most particles alive at once (default 100)
    int max_particles = 100;
    // Particles stay where they were born when the emitter moves (default true)
    bool world_space = true;

    // Starts emitting (with the burst) and restarts the duration
    void play();
    // Stops emitting; live particles fade out
    void stop();
    // Removes every live particle
    void clear();
    // Emits n particles now (within max_particles)
    void emit(int n);

    const std::vector<Particle>& particles() const { return particles_; }
    size_t alive_count() const { return particles_.size(); }
    float size_of(const Particle& p) const;
    Color color_of(const Particle& p) const;
    Vec3 world_position(const Particle& p) const;
    // Seconds since play(); emission ends once this passes `duration`
    float elapsed() const { return elapsed_; }

    void on_enable() override;
    void on_disable() override;
    void update() override;
    void advance(float dt);

    static void describe(TypeInfo<ParticleEmitter>& t);

private:
    void emit_method(int n) { emit(n); }
    float next_random(); // [0, 1)
    void spawn_one();

    std::vector<Particle> particles_;
    float carry_ = 0.0f; // fractional particles owed by the rate
    float elapsed_ = 0.0f;
    uint64_t seed_ = 0;
};

} // namespace th
