#include "engine/kits/particles/particle_emitter.h"

#include "tests/kits/kit_test_support.h"

namespace th {
namespace {

using kit_test::KitTest;

TEST_F(KitTest, ParticleEmitterKeepsToItsMaximumAndItsLifetime) {
    SceneObject* smoke = world_.create_object("Smoke");
    auto* e = smoke->add_component<ParticleEmitter>();
    e->rate = 1000.0f;
    e->max_particles = 50;
    e->lifetime = 0.5f;
    e->lifetime_jitter = 0.2f;
    size_t most = 0;
    for (int i = 0; i < 120; ++i) {
        frame();
        most = std::max(most, e->alive_count());
        for (const Particle& p : e->particles())
            ASSERT_LE(p.age, p.lifetime);
    }
    EXPECT_EQ(most, 50u);

    // Stopped, every particle is gone once the longest lifetime (0.5 s + 20 %) has passed
    e->stop();
    run_for(0.3f);
    EXPECT_GT(e->alive_count(), 0u);
    run_for(0.35f);
    EXPECT_EQ(e->alive_count(), 0u);
}

TEST_F(KitTest, ParticleEmitterRateBurstAndDurationAddUp) {
    SceneObject* blast = world_.create_object("Explosion");
    blast->set_active(false);
    auto* e = blast->add_component<ParticleEmitter>();
    e->rate = 30.0f;
    e->burst = 12;
    e->duration = 1.0f;
    e->lifetime = 10.0f;
    e->lifetime_jitter = 0.0f;
    e->max_particles = 1000;
    blast->set_active(true);
    EXPECT_EQ(e->alive_count(), 12u);
    run_for(2.0f);
    // The burst plus one second at 30 per second, then nothing more
    EXPECT_NEAR(static_cast<float>(e->alive_count()), 42.0f, 1.0f);
    EXPECT_FALSE(e->emitting);

    // Hiding clears it; showing again starts over with a fresh burst
    blast->set_active(false);
    EXPECT_EQ(e->alive_count(), 0u);
    blast->set_active(true);
    EXPECT_EQ(e->alive_count(), 12u);
}

TEST_F(KitTest, ParticlesMoveInTheirConeAndFadeOverLife) {
    SceneObject* jet = world_.create_object("Wake");
    jet->transform().set_position(Vec3(0, 5, 0));
    jet->transform().set_euler_angles(Vec3(90, 0, 0)); // local up now points along world +Z
    auto* e = jet->add_component<ParticleEmitter>();
    e->rate = 200.0f;
    e->spread = 10.0f;
    e->start_speed = 4.0f;
    e->speed_jitter = 0.0f;
    e->lifetime = 1.0f;
    e->lifetime_jitter = 0.0f;
    e->start_color = Color{1, 0.5f, 0, 1};
    e->end_color = Color{0.2f, 0.2f, 0.2f, 0};
    e->start_size = 0.2f;
    e->end_size = 1.0f;
    run_for(0.5f);
    ASSERT_GT(e->alive_count(), 50u);
    for (const Particle& p : e->particles()) {
        Vec3 dir = glm::normalize(p.velocity);
        // Within 10 degrees of world +Z (cos 10 = 0.9848)
        EXPECT_GT(dir.z, 0.984f);
        EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-3f);
        float t = p.life_fraction();
        EXPECT_NEAR(e->size_of(p), 0.2f + 0.8f * t, 1e-4f);
        EXPECT_NEAR(e->color_of(p).a, 1.0f - t, 1e-4f);
    }
}

} // namespace
} // namespace th
