/*
 * Simulates an emitter's particles step by step: each advance ages, moves and removes the living
 * ones, then spawns new ones for the time the emitter was active. Fractions of a particle carry
 * over between steps, so the rate holds at any frame time. Stopping ends only the spawning and
 * lets living particles finish, while clearing or disabling drops them at once. Size, colour and
 * world position are worked out from a particle on request. Removal reorders the list, so an index
 * does not identify a particle.
 */
#include "engine/kits/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/time/clock.h"

namespace th {
namespace {
// A bound on bad content (a typo of 1e6), not a design limit
constexpr int kHardMax = 20000;

Color mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

float ParticleEmitter::next_random() {
    // Seeded on first use from the object's id, so equal ids give equal sequences. The low bit is
    // forced on because xorshift never leaves zero.
    if (seed_ == 0) seed_ = (object().id() * 0x9E3779B97F4A7C15ull) | 1ull;
    // xorshift64*: small, fast and the same on every platform
    seed_ ^= seed_ >> 12;
    seed_ ^= seed_ << 25;
    seed_ ^= seed_ >> 27;
    uint64_t r = seed_ * 0x2545F4914F6CDD1Dull;
    // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and cannot
    // round up to 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEmitter::spawn_one() {
    // A zero direction cannot be normalised and falls back to straight up.
    Vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, 1, 0);
    // Uniform over the cone's cap of directions
    float cos_max = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    // Drawing the cosine evenly, not the angle, avoids crowding at the axis. With spread 60,
    // cos_max is 0.5 and a draw of 0.5 gives 0.75, about 41 degrees.
    float cos_t = 1.0f - next_random() * (1.0f - cos_max);
    float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
    float phi = 2.0f * std::numbers::pi_v<float> * next_random();
    // The helper must not be parallel to the axis, or the cross product would vanish and
    // normalising it would give NaN.
    Vec3 helper = std::fabs(axis.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    Vec3 u = glm::normalize(glm::cross(helper, axis));
    Vec3 v = glm::cross(axis, u);
    Vec3 dir = axis * cos_t + (u * std::cos(phi) + v * std::sin(phi)) * sin_t;

    Particle p;
    // Jitter is a fraction either way: speed 5 with jitter 0.2 gives 4 to 6.
    float speed = start_speed * (1.0f + speed_jitter * (2.0f * next_random() - 1.0f));
    p.velocity = dir * speed;
    // The floor keeps lifetimes positive even when the jitter reaches 1 or more.
    p.lifetime = std::max(0.01f, lifetime * (1.0f + lifetime_jitter * (2.0f * next_random() - 1.0f)));
    Vec3 offset(0, 0, 0);
    if (radius > 0.0f) {
        Vec3 d(2.0f * next_random() - 1.0f, 2.0f * next_random() - 1.0f, 2.0f * next_random() - 1.0f);
        float len = glm::length(d);
        // Volume grows with the cube of distance, so the cube root keeps the centre from crowding:
        // a draw of 0.125 lands at half the radius.
        if (len > 1e-6f) offset = d / len * (radius * std::cbrt(next_random()));
    }
    // World-space particles take the pose at birth and stay behind when the emitter moves; local
    // ones follow it through world_position().
    if (world_space) {
        Quat r = transform().rotation();
        p.position = transform().position() + r * offset;
        p.velocity = r * p.velocity;
    } else {
        p.position = offset;
    }
    particles_.push_back(p);
}

void ParticleEmitter::emit(int n) {
    // A negative maximum becomes 0, so nothing spawns. Reserving the full cap once avoids
    // reallocation while particles are added.
    int cap = std::clamp(max_particles, 0, kHardMax);
    if (particles_.capacity() < static_cast<size_t>(cap)) particles_.reserve(static_cast<size_t>(cap));
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < cap; ++i)
        spawn_one();
}

void ParticleEmitter::play() {
    emitting = true;
    // Restarts the duration and fires the burst again even if already playing.
    elapsed_ = 0.0f;
    carry_ = 0.0f;
    emit(burst);
}

void ParticleEmitter::stop() {
    emitting = false;
}

void ParticleEmitter::clear() {
    particles_.clear();
    carry_ = 0.0f;
}

void ParticleEmitter::on_enable() {
    if (play_on_enable) play();
}

void ParticleEmitter::on_disable() {
    clear();
}

void ParticleEmitter::update() {
    advance(clock().delta_time());
}

void ParticleEmitter::advance(float dt) {
    if (dt <= 0.0f) return;
    // Age and move; dead ones swap out with the last
    float keep = std::max(0.0f, 1.0f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, since the particle moved into this slot has yet to be aged in
            // this step.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes first and the new value moves the particle.
        p.velocity = (p.velocity + acceleration * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting) return;
    float active = dt;
    elapsed_ += dt;
    if (duration > 0.0f && elapsed_ >= duration) {
        // Only the part of the step inside the duration emits: with duration 1, going from 0.95 to
        // 1.05 leaves 0.05 active.
        active = std::max(0.0f, dt - (elapsed_ - duration));
        emitting = false;
    }
    // At rate 10 and dt 0.016 each step adds 0.16; the seventh reaches 1.12, spawns one and keeps
    // 0.12.
    carry_ += std::max(0.0f, rate) * active;
    int n = static_cast<int>(carry_);
    carry_ -= static_cast<float>(n);
    // Spawning follows the movement loop, so new particles first age and move in the next step.
    emit(n);
    // A full emitter owes nothing: it must not spray a backlog once particles die
    if (static_cast<int>(particles_.size()) >= std::clamp(max_particles, 0, kHardMax)) carry_ = 0.0f;
}

float ParticleEmitter::size_of(const Particle& p) const {
    float t = std::clamp(p.life_fraction(), 0.0f, 1.0f);
    return start_size + (end_size - start_size) * t;
}

Color ParticleEmitter::color_of(const Particle& p) const {
    return mix(start_color, end_color, std::clamp(p.life_fraction(), 0.0f, 1.0f));
}

Vec3 ParticleEmitter::world_position(const Particle& p) const {
    return world_space ? p.position : transform().transform_point(p.position);
}

void ParticleEmitter::describe(TypeInfo<ParticleEmitter>& t) {
    t.field("emitting", &ParticleEmitter::emitting);
    t.field("play_on_enable", &ParticleEmitter::play_on_enable);
    t.field("rate", &ParticleEmitter::rate);
    t.field("burst", &ParticleEmitter::burst);
    t.field("duration", &ParticleEmitter::duration);
    t.field("lifetime", &ParticleEmitter::lifetime);
    t.field("lifetime_jitter", &ParticleEmitter::lifetime_jitter);
    t.field("start_speed", &ParticleEmitter::start_speed);
    t.field("speed_jitter", &ParticleEmitter::speed_jitter);
    t.field("direction", &ParticleEmitter::direction);
    t.field("spread", &ParticleEmitter::spread);
    t.field("radius", &ParticleEmitter::radius);
    t.field("acceleration", &ParticleEmitter::acceleration);
    t.field("drag", &ParticleEmitter::drag);
    t.field("start_size", &ParticleEmitter::start_size);
    t.field("end_size", &ParticleEmitter::end_size);
    t.field("start_color", &ParticleEmitter::start_color);
    t.field("end_color", &ParticleEmitter::end_color);
    t.field("max_particles", &ParticleEmitter::max_particles);
    t.field("world_space", &ParticleEmitter::world_space);
    t.method("play", &ParticleEmitter::play);
    t.method("stop", &ParticleEmitter::stop);
    t.method("clear", &ParticleEmitter::clear);
    t.method("emit", &ParticleEmitter::emit_method);
}

} // namespace th
