/*
 * Checks the easing curves, their text names and the codec that reads and writes them as scene
 * data. The curve tests call ease() directly, first at and beyond both ends of each curve, then at
 * points worked out by hand. The codec test passes one output variable through all its reads, so
 * their order matters: the failing reads come last and must leave the last good value in place.
 */
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

namespace th {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The cast relies on the curves being numbered from 0 to kEaseCount - 1 without gaps.
    for (int i = 0; i < kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(ease_name(e));
        // Compared exactly, so a curve may not leave a rounding error at either end.
        EXPECT_EQ(ease(e, 0.0f), 0.0f);
        EXPECT_EQ(ease(e, 1.0f), 1.0f);
        // Out of range progress is clamped
        EXPECT_EQ(ease(e, -0.5f), 0.0f);
        EXPECT_EQ(ease(e, 1.5f), 1.0f);
    }
}

TEST(Ease, CurvesBetweenTheEnds) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // An in-out curve squeezes the "in" curve into its first half: InOutBounce at 0.25 is
    // InBounce(0.5) / 2 = 0.234375 / 2 = 0.1171875.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InOutSine, 0.5f, 0.5f},
        // One sample on each hop of the bounce
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.75f, 0.8828125f},
        // Overshoots past 1 early, then settles
        {Ease::OutElastic, 0.1f, 1.25f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ease_name(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(ease(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRejected) {
    for (int i = 0; i < kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_EQ(ease_from_name(ease_name(e)), e) << ease_name(e);
    }
    EXPECT_EQ(ease_from_name("wobble"), std::nullopt);
    // Names are written like out_bounce, so the enumerator's spelling does not match.
    EXPECT_EQ(ease_from_name("Linear"), std::nullopt);
}

TEST(Ease, SceneFilesGiveEasesByNameOrNumber) {
    LoadContext ctx;
    Ease out = Ease::Linear;
    std::string why;
    ASSERT_TRUE(FieldCodec<Ease>::read(Json("out_bounce"), out, ctx, why)) << why;
    EXPECT_EQ(out, Ease::OutBounce);
    ASSERT_TRUE(FieldCodec<Ease>::read(Json(static_cast<int>(Ease::InOutCubic)), out, ctx, why)) << why;
    EXPECT_EQ(out, Ease::InOutCubic);
    EXPECT_EQ(FieldCodec<Ease>::write(Ease::OutElastic), Json("out_elastic"));

    EXPECT_FALSE(FieldCodec<Ease>::read(Json("wobble"), out, ctx, why));
    EXPECT_NE(why.find("\"wobble\""), std::string::npos) << why;
    // The error also lists names that would have been accepted.
    EXPECT_NE(why.find("in_out_bounce"), std::string::npos) << why;
    EXPECT_FALSE(FieldCodec<Ease>::read(Json(99), out, ctx, why));
    EXPECT_NE(why.find("99"), std::string::npos) << why;
    EXPECT_FALSE(FieldCodec<Ease>::read(Json(0.5), out, ctx, why));
    // Three failed reads later, the value read from a number above is still there.
    EXPECT_EQ(out, Ease::InOutCubic);
}

} // namespace
} // namespace th
