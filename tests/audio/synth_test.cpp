// Every clip the game names is synthesised, audible, of a sane length, and loops join without a click.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/synth.h"

namespace th::test {
namespace {

// The length limits are in seconds and inclusive. `loopable` also decides which ending is checked:
// a smooth join for loops, a near-silent last sample for the rest.
struct ClipCase {
    const char* name;
    float min_seconds;
    float max_seconds;
    bool loopable;
};

TEST(Synth, EveryNamedClipIsAudibleAndOfASaneLength) {
    const ClipCase cases[] = {
        {"button", 0.02f, 0.3f, false},        {"play", 0.05f, 0.6f, false},
        {"next", 0.03f, 0.4f, false},          {"previous", 0.03f, 0.4f, false},
        {"level_complete", 0.8f, 4.0f, false}, {"level_failed", 0.8f, 4.0f, false},
        {"pickup", 0.1f, 0.8f, false},         {"tick", 0.01f, 0.2f, false},
        {"cannon", 0.3f, 2.0f, false},         {"explosion", 0.5f, 3.0f, false},
        {"engine", 0.5f, 4.0f, true},          {"music_menu", 4.0f, 30.0f, true},
        {"music_gameplay", 4.0f, 30.0f, true}, {"brake", 0.2f, 2.0f, false},
        {"crash", 0.3f, 2.5f, false},          {"splash", 0.3f, 2.5f, false},
        {"sink", 0.5f, 3.0f, false},
    };
    // The loop below only looks at names in the table, so comparing the sizes is what catches a
    // clip that was added to the synthesiser but not here.
    EXPECT_EQ(synth::clip_names().size(), std::size(cases)) << "a clip without a case here";
    for (const auto& c : cases) {
        const AudioClip* clip = audio_clips().get(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_EQ(clip->name, c.name);
        EXPECT_GE(clip->length(), c.min_seconds) << c.name;
        EXPECT_LE(clip->length(), c.max_seconds) << c.name;
        EXPECT_EQ(clip->loopable, c.loopable) << c.name;

        // The squares are summed as doubles, because one loud sample squared is already near 2^30
        // and a few of them would overflow an int.
        double sum = 0;
        int peak = 0;
        for (int16_t s : clip->samples) {
            sum += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        // RMS as a share of full scale, so the limit of 0.02 stands for about 655 sample units.
        // RMS catches a clip that is quiet apart from one spike, which the peak check alone would
        // let through.
        double rms = std::sqrt(sum / static_cast<double>(clip->samples.size())) / 32767.0;
        EXPECT_GT(rms, 0.02) << c.name << " is nearly silent";
        // The peak must pass roughly half of full scale and still stay under 32767, the value that
        // samples flattened at the limit would reach.
        EXPECT_GT(peak, 16000) << c.name;
        EXPECT_LT(peak, 32767) << c.name << " clips";
        if (c.loopable) {
            // The jump from the last sample back to the first is no bigger than a step inside the clip
            int largest_step = 0;
            for (size_t i = 1; i < clip->samples.size(); ++i) {
                largest_step = std::max(largest_step, std::abs(clip->samples[i] - clip->samples[i - 1]));
            }
            // A loop plays the first sample right after the last, so this difference is one more
            // step of the waveform. If the largest step inside is 900, a join of 900 passes and
            // 901 fails.
            int join = std::abs(clip->samples.front() - clip->samples.back());
            EXPECT_LE(join, largest_step) << c.name << " clicks at its loop point";
        } else {
            // 200 is about 0.6% of full scale, low enough that stopping there makes no audible
            // click.
            EXPECT_LT(std::abs(static_cast<int>(clip->samples.back())), 200) << c.name << " ends abruptly";
        }
    }
}

// Two separate syntheses must match sample for sample, so any noise in the explosion has to come
// from a fixed sequence. An unknown name returns false.
TEST(Synth, ClipsAreTheSameEveryRun) {
    AudioClip a, b;
    ASSERT_TRUE(synth::synthesise("explosion", a));
    ASSERT_TRUE(synth::synthesise("explosion", b));
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_FALSE(synth::synthesise("no_such_clip", a));
}

TEST(Synth, WavEncodingHasAValidHeader) {
    AudioClip clip;
    clip.name = "t";
    clip.sample_rate = 22050;
    // Four 16-bit samples make 8 bytes of data, which follow the 44-byte header. The negative and
    // the largest value are there to cover both ends of the range.
    clip.samples = {0, 1000, -1000, 32767};
    std::vector<uint8_t> wav = encode_wav(clip);
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // Bytes 4 to 7 hold the RIFF chunk size and are skipped here, so the format tags start at byte
    // 8.
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wav[22], 1) << "mono";
    // Header numbers are little-endian: 22050 is 0x5622, stored as 0x22 and then 0x56.
    EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);
    EXPECT_EQ(wav[34], 16) << "16-bit";
    EXPECT_EQ(wav[40], 8) << "data bytes";
    // The second sample starts at 44 + 2 = 46. Reading it back shows that the samples begin right
    // after the header and are stored low byte first.
    EXPECT_EQ(static_cast<int16_t>(wav[46] | (wav[47] << 8)), 1000);
}

} // namespace
} // namespace th::test
