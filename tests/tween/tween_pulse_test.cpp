/*
 * Runs a TweenPulse component on the fixture's tween service and checks what it does to the scale
 * of its object. Enabling it starts a beat that grows the scale and brings it back; disabling it
 * or hiding the object ends the scale tween and restores the rest scale. The second test goes
 * through the type registry instead, creating the component from its descriptor and filling its
 * fields from JSON.
 */
#include <gtest/gtest.h>

#include "engine/tween/tween_pulse.h"
#include "engine/tween/tween_types.h"

#include "tests/tween/tween_test_support.h"

namespace th::test {
namespace {

using TweenPulseTest = TweenFixture;

TEST_F(TweenPulseTest, BeatsWhileEnabledAndRestoresTheScaleWhenDisabled) {
    SceneObject& button = make("Level3");
    button.transform().set_local_scale(Vec3(2.0f));
    auto* pulse = button.add_component<TweenPulse>();
    // Switched off while the fields are set, so the beat started below runs with these values.
    pulse->set_enabled(false);
    pulse->scale_factor = 1.25f;
    pulse->duration = 0.5f;
    pulse->ease = Ease::Linear;

    pulse->set_enabled(true);
    // The peak is 2.0 * 1.25 = 2.5, so half of the 0.5 s growth shows 2.25. The way back takes
    // another 0.5 s.
    run(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(button.transform().local_scale().x, 2.25f);
    run(0.25f, 0.25f);
    EXPECT_EQ(button.transform().local_scale(), Vec3(2.5f));
    run(0.5f, 0.25f);
    EXPECT_EQ(button.transform().local_scale(), Vec3(2.0f));
    // Leaves the scale away from rest, or the restore below would prove nothing.
    run(0.25f, 0.25f);

    // Mid-beat: back to the rest scale at once, and nothing keeps running
    pulse->set_enabled(false);
    EXPECT_EQ(button.transform().local_scale(), Vec3(2.0f));
    EXPECT_FALSE(service.has_tween(button, TweenKind::Scale));
    run(1.0f, 0.25f);
    EXPECT_EQ(button.transform().local_scale(), Vec3(2.0f));

    // Hiding the button stops the beat the same way; showing it starts again
    pulse->set_enabled(true);
    run(0.25f, 0.25f);
    button.set_active(false);
    EXPECT_EQ(button.transform().local_scale(), Vec3(2.0f));
    button.set_active(true);
    EXPECT_TRUE(service.is_running(button, TweenKind::Scale));
    world.destroy(&button);
    frame(0.25f);
    EXPECT_EQ(service.count(), 0u);
}

TEST_F(TweenPulseTest, IsRegisteredWithItsDesignerFields) {
    register_tween_types(registry());
    // Registering a second time must do no harm.
    register_tween_types(registry());
    const TypeDesc* desc = registry().find("TweenPulse");
    ASSERT_NE(desc, nullptr);
    ASSERT_NE(desc->create, nullptr);
    std::unique_ptr<Component> made = desc->create();
    auto& pulse = static_cast<TweenPulse&>(*made);

    LoadContext ctx;
    std::string why;
    ASSERT_NE(desc->field("ease"), nullptr);
    ASSERT_TRUE(desc->field("ease")->read(pulse, Json("out_bounce"), ctx, why)) << why;
    EXPECT_EQ(pulse.ease, Ease::OutBounce);
    ASSERT_TRUE(desc->field("scale_factor")->read(pulse, Json(1.5), ctx, why)) << why;
    ASSERT_TRUE(desc->field("duration")->read(pulse, Json(0.75), ctx, why)) << why;
    // 1.5 and 0.75 are exact in binary, so going from double to float loses nothing.
    EXPECT_EQ(pulse.scale_factor, 1.5f);
    EXPECT_EQ(pulse.duration, 0.75f);
    EXPECT_FALSE(desc->field("ease")->read(pulse, Json("sideways"), ctx, why));
}

} // namespace
} // namespace th::test
