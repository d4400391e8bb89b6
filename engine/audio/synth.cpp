/*
 * Turns a clip name into 16-bit samples: the name picks a recipe function, which mixes tones and
 * filtered noise into a Track and ends with finish(). tone() and noise() add into one float
 * buffer, so the gains in a recipe matter only relative to one another, since finish() rescales
 * the sum to the requested peak. tremolo() and low_pass() rewrite what the buffer already holds,
 * so they must follow the sounds they shape. Each recipe builds its own Track with a fixed seed,
 * which makes a clip come out the same on every call.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace th::synth {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kRate = static_cast<float>(kSampleRate);

// Band-limiting correction at a waveform's jump (keeps square and saw from sounding harsh)
float poly_blep(float t, float dt) {
    // t is the phase and dt the phase step per sample, so only the sample on either side of the
    // wrap is corrected. The result falls to -1 just after the jump and rises to +1 just before
    // it; callers add it for an upward jump of 2 and subtract it for a downward one.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// One turn of a sine, sampled finely enough that linear interpolation is inaudible (about -100 dB)
constexpr int kSineSize = 4096;
const std::vector<float>& sine_table() {
    static const std::vector<float> table = [] {
        // The extra entry repeats the start of the turn, so that interpolating from the last step,
        // i = 4095, can still read table[i + 1].
        std::vector<float> t(kSineSize + 1);
        for (int i = 0; i <= kSineSize; ++i)
            t[static_cast<size_t>(i)] = std::sin(kTwoPi * static_cast<float>(i) / kSineSize);
        return t;
    }();
    return table;
}

// sin(2 pi turns), turns in [0, 1)
inline float sine_turns(const float* table, float turns) {
    // A quarter turn, 0.25, gives x = 1024 and f = 0, which reads the table's peak directly; other
    // phases blend two neighbours by f.
    float x = turns * kSineSize;
    auto i = static_cast<int>(x);
    float f = x - static_cast<float>(i);
    return table[i] + f * (table[i + 1] - table[i]);
}

float oscillator(Wave wave, float phase, float dt) {
    switch (wave) {
    case Wave::Sine: return sine_turns(sine_table().data(), phase);
    // Runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5 and back. It has corners but no jump,
    // so it needs no poly_blep.
    case Wave::Triangle: return 1.0f - 4.0f * std::fabs(phase - 0.5f);
    // The ramp drops from 1 to -1 at the wrap. Subtracting the correction brings both sides of
    // that drop towards 0.
    case Wave::Saw: return 2.0f * phase - 1.0f - poly_blep(phase, dt);
    case Wave::Square: {
        float v = phase < 0.5f ? 1.0f : -1.0f;
        // A square jumps twice per turn: up at phase 0 and down at 0.5. The second correction is
        // shifted by half a turn and subtracted because that jump goes the other way.
        return v + poly_blep(phase, dt) - poly_blep(std::fmod(phase + 0.5f, 1.0f), dt);
    }
    }
    return 0.0f;
}

// Gives the coefficient a for y += a * (x - y). Cutoffs are capped at 0.45 of the sample rate,
// 9922.5 Hz, where a is about 0.94; the 11000 Hz used for the hats therefore acts as 9922.5 Hz.
float one_pole(float cutoff_hz) {
    return 1.0f - std::exp(-kTwoPi * std::min(cutoff_hz, kRate * 0.45f) / kRate);
}

// -- Recipes --------------------------------------------------------------------------------------------

Envelope pluck(float decay, float release = 0.05f) {
    return {0.002f, decay, 0.0f, release};
}

void click(Track& t, float hz, float hz_end, float length, float gain) {
    t.tone({Wave::Sine, 0.0f, length, hz, hz_end, gain, pluck(length * 0.8f, 0.02f)});
    t.noise({0.0f, 0.006f, gain * 0.4f, {0.0005f, 0.004f, 0.0f, 0.004f}, 9000.0f});
}

AudioClip button() {
    Track t(0.07f, false, 11);
    click(t, 1250.0f, 900.0f, 0.05f, 0.6f);
    t.tone({Wave::Triangle, 0.0f, 0.04f, 2500.0f, 0.0f, 0.15f, pluck(0.03f, 0.01f)});
    return t.finish("button", 0.7f);
}

AudioClip play() {
    // The last note ends at 0.09 + 0.14 + 0.1 = 0.33 seconds. A one-shot track cuts off what runs
    // past its end, so lengthening a note or its release means lengthening the track too.
    Track t(0.34f, false, 12);
    t.tone({Wave::Triangle, 0.0f, 0.08f, midi_hz(76), 0.0f, 0.5f, {0.003f, 0.05f, 0.5f, 0.05f}});
    t.tone({Wave::Triangle, 0.09f, 0.14f, midi_hz(81), 0.0f, 0.55f, {0.003f, 0.08f, 0.5f, 0.1f}});
    t.tone({Wave::Sine, 0.09f, 0.14f, midi_hz(93), 0.0f, 0.15f, {0.003f, 0.08f, 0.3f, 0.1f}});
    return t.finish("play");
}

AudioClip next(bool up) {
    Track t(0.11f, false, up ? 13 : 14);
    // The two clips differ by swapping the ends of the glide. The glide covers duration plus
    // release, so the pitch reaches b only as the sound fades out at 0.1 seconds.
    float a = up ? 620.0f : 940.0f;
    float b = up ? 940.0f : 620.0f;
    t.tone({Wave::Sine, 0.0f, 0.07f, a, b, 0.6f, {0.002f, 0.06f, 0.3f, 0.03f}});
    t.tone({Wave::Triangle, 0.0f, 0.07f, a * 2.0f, b * 2.0f, 0.12f, {0.002f, 0.05f, 0.2f, 0.03f}});
    return t.finish(up ? "next" : "previous", 0.7f);
}

AudioClip level_complete() {
    Track t(2.0f, false, 15);
    const float arp[] = {72, 76, 79, 84};
    // Notes start 0.11 seconds apart but ring for 0.1 + 0.25, so they overlap into a chord. The
    // sine doubles each one an octave higher at a lower gain.
    for (int i = 0; i < 4; ++i) {
        float s = 0.11f * static_cast<float>(i);
        t.tone({Wave::Triangle, s, 0.1f, midi_hz(arp[i]), 0.0f, 0.45f, {0.004f, 0.08f, 0.4f, 0.25f}});
        t.tone({Wave::Sine, s, 0.1f, midi_hz(arp[i] + 12), 0.0f, 0.12f, {0.004f, 0.06f, 0.2f, 0.2f}});
    }
    // The held chord repeats the arpeggio's notes and ends at 0.5 + 0.85 + 0.55 = 1.9 seconds,
    // within the 2 second track.
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) {
        t.tone({Wave::Triangle, 0.5f, 0.85f, midi_hz(n), 0.0f, 0.3f, {0.01f, 0.3f, 0.6f, 0.55f}, 5.5f, 8.0f});
    }
    t.tone({Wave::Sine, 0.5f, 0.85f, midi_hz(48), 0.0f, 0.35f, {0.01f, 0.4f, 0.5f, 0.5f}});
    // A little sparkle on top of the final chord
    for (int i = 0; i < 3; ++i) {
        t.tone({Wave::Sine, 0.55f + 0.12f * static_cast<float>(i), 0.05f, midi_hz(96.0f + 3.0f * static_cast<float>(i)),
                0.0f, 0.08f, pluck(0.15f, 0.1f)});
    }
    return t.finish("level_complete");
}

AudioClip level_failed() {
    Track t(2.4f, false, 16);
    const float notes[] = {67, 66, 65};
    // The three notes step down by semitones at 0, 0.36 and 0.72 seconds, and the long note below
    // carries on the pattern at 3 * 0.36 = 1.08. Changing the spacing means moving that start as
    // well.
    for (int i = 0; i < 3; ++i) {
        float s = 0.36f * static_cast<float>(i);
        t.tone({Wave::Square, s, 0.26f, midi_hz(notes[i]), 0.0f, 0.2f, {0.01f, 0.1f, 0.7f, 0.08f}});
        t.tone({Wave::Triangle, s, 0.26f, midi_hz(notes[i] - 12), 0.0f, 0.3f, {0.01f, 0.1f, 0.7f, 0.08f}});
    }
    // The square sags by half a semitone while the triangle an octave below holds its pitch, so
    // the two drift apart during the final note.
    t.tone({Wave::Square, 1.08f, 0.85f, midi_hz(64), midi_hz(63.5f), 0.2f, {0.01f, 0.2f, 0.7f, 0.4f}, 6.0f, 35.0f});
    t.tone({Wave::Triangle, 1.08f, 0.85f, midi_hz(52), 0.0f, 0.3f, {0.01f, 0.2f, 0.7f, 0.4f}, 6.0f, 35.0f});
    // Filters the finished mix, softening the square waves' upper harmonics; a tone added after
    // this call would stay unfiltered.
    t.low_pass(2400.0f);
    return t.finish("level_failed");
}

AudioClip pickup() {
    Track t(0.36f, false, 17);
    t.tone({Wave::Square, 0.0f, 0.06f, midi_hz(83), 0.0f, 0.3f, {0.002f, 0.04f, 0.6f, 0.02f}});
    t.tone({Wave::Square, 0.07f, 0.12f, midi_hz(88), 0.0f, 0.3f, {0.002f, 0.1f, 0.5f, 0.15f}});
    t.tone({Wave::Sine, 0.07f, 0.12f, midi_hz(100), 0.0f, 0.1f, pluck(0.2f, 0.05f)});
    t.low_pass(6000.0f);
    return t.finish("pickup", 0.7f);
}

AudioClip tick() {
    Track t(0.05f, false, 18);
    click(t, 1900.0f, 1700.0f, 0.03f, 0.6f);
    return t.finish("tick", 0.6f);
}

AudioClip cannon() {
    Track t(1.0f, false, 19);
    // The cutoff slides from 1800 to 150 Hz over 0.05 + 0.3 seconds, so the bright blast turns
    // into a dull rumble while the sine below falls from 95 to 32 Hz.
    t.noise({0.0f, 0.05f, 0.9f, {0.001f, 0.5f, 0.0f, 0.3f}, 1800.0f, 150.0f});
    t.tone({Wave::Sine, 0.0f, 0.1f, 95.0f, 32.0f, 0.8f, {0.001f, 0.35f, 0.2f, 0.4f}});
    t.tone({Wave::Triangle, 0.0f, 0.02f, 220.0f, 60.0f, 0.3f, pluck(0.12f, 0.05f)});
    return t.finish("cannon", 0.9f);
}

AudioClip explosion() {
    Track t(1.8f, false, 20);
    t.noise({0.0f, 0.15f, 0.9f, {0.002f, 0.9f, 0.15f, 0.8f}, 3200.0f, 160.0f});
    t.tone({Wave::Sine, 0.0f, 0.3f, 70.0f, 28.0f, 0.7f, {0.003f, 0.6f, 0.3f, 0.8f}});
    // Debris rattling after the blast
    t.noise({0.25f, 0.5f, 0.2f, {0.05f, 0.4f, 0.3f, 0.4f}, 5000.0f, 1200.0f, 700.0f});
    return t.finish("explosion", 0.9f);
}

AudioClip engine() {
    // One second of a 55 Hz hum: every partial and the tremolo are whole-hertz, so the loop is seamless
    Track t(1.0f, true, 21);
    // Gains for the harmonics from 55 Hz (k = 0) to 440 Hz (k = 7).
    const float weights[] = {1.0f, 0.6f, 0.45f, 0.2f, 0.25f, 0.1f, 0.12f, 0.05f};
    for (int k = 0; k < 8; ++k) {
        Tone partial{Wave::Sine,
                     0.0f,
                     1.0f,
                     55.0f * static_cast<float>(k + 1),
                     0.0f,
                     0.3f * weights[k],
                     {0.0f, 0.0f, 1.0f, 0.0f}};
        // The flat envelope has no release, so each partial covers exactly the 22050 samples of
        // the loop and render_tone() uses its exact phase. A release of 0.1 seconds would wrap
        // 2205 extra samples onto the start and make it louder.
        t.tone(partial);
    }
    t.noise({0.0f, 1.0f, 0.06f, {0.0f, 0.0f, 1.0f, 0.0f}, 400.0f});
    t.tremolo(6.0f, 0.25f);
    return t.finish("engine", 0.6f);
}

AudioClip brake() {
    Track t(0.8f, false, 22);
    // Shared by both tones and the noise so they swell and stop together. The tones wobble at
    // different rates, 23 and 29 Hz, which keeps them from moving in step.
    Envelope squeal{0.03f, 0.2f, 0.7f, 0.2f};
    t.tone({Wave::Sine, 0.0f, 0.55f, 2300.0f, 2050.0f, 0.35f, squeal, 23.0f, 40.0f});
    t.tone({Wave::Sine, 0.0f, 0.55f, 3450.0f, 3080.0f, 0.15f, squeal, 29.0f, 40.0f});
    t.noise({0.0f, 0.55f, 0.3f, squeal, 5000.0f, 3000.0f, 1500.0f});
    return t.finish("brake", 0.7f);
}

AudioClip crash() {
    Track t(1.2f, false, 23);
    t.noise({0.0f, 0.08f, 0.9f, {0.001f, 0.35f, 0.1f, 0.3f}, 6000.0f, 600.0f});
    // Struck metal: inharmonic partials that ring down at different rates
    const float partials[][2] = {{523.0f, 0.5f}, {1187.0f, 0.35f}, {1751.0f, 0.3f}, {2633.0f, 0.2f}, {3571.0f, 0.12f}};
    // Weights are scaled so that 0.5 becomes a gain of 0.35; the 3571 Hz partial's 0.12 becomes
    // 0.084. Each pitch also sags by 2 percent.
    for (const auto& p : partials) {
        t.tone({Wave::Sine, 0.0f, 0.01f, p[0], p[0] * 0.98f, 0.35f * p[1] / 0.5f,
                pluck(1.1f * 600.0f / p[0] + 0.1f, 0.3f)});
    }
    t.tone({Wave::Sine, 0.0f, 0.05f, 80.0f, 40.0f, 0.6f, {0.001f, 0.25f, 0.0f, 0.1f}});
    return t.finish("crash", 0.9f);
}

AudioClip splash() {
    Track t(1.1f, false, 24);
    t.noise({0.0f, 0.12f, 0.8f, {0.01f, 0.7f, 0.1f, 0.3f}, 7000.0f, 500.0f, 150.0f});
    // Droplets falling back
    for (int i = 0; i < 6; ++i) {
        // The i % 2 term makes the gaps alternate between 0.14 and 0.08 seconds: 0.2, 0.34, 0.42,
        // 0.56 and so on.
        float s = 0.2f + 0.11f * static_cast<float>(i) + 0.03f * static_cast<float>(i % 2);
        // (i * 5) % 7 gives 0, 5, 3, 1, 6, 4, a scattered order without repeats, so the pitches
        // jump about between 900 and 1920 Hz without using the random generator.
        float hz = 900.0f + 170.0f * static_cast<float>((i * 5) % 7);
        t.tone({Wave::Sine, s, 0.02f, hz, hz * 1.6f, 0.12f, pluck(0.05f, 0.02f)});
    }
    return t.finish("splash", 0.85f);
}

AudioClip sink() {
    Track t(1.9f, false, 25);
    t.noise({0.0f, 1.4f, 0.35f, {0.1f, 0.6f, 0.5f, 0.4f}, 600.0f, 150.0f});
    // Bubbles rising while the pitch sinks
    for (int i = 0; i < 14; ++i) {
        // The remainder terms shift timing and pitch in a fixed pattern. Bubble 0 starts at 0.05
        // seconds and 520 Hz, bubble 1 at 0.18 seconds and 498 + 120 = 618 Hz, while the -22 Hz
        // per step pulls the series downwards.
        float s = 0.05f + 0.11f * static_cast<float>(i) + 0.02f * static_cast<float>((i * 7) % 3);
        float hz = 520.0f - 22.0f * static_cast<float>(i) + 40.0f * static_cast<float>((i * 3) % 4);
        // The gain shrinks from 0.3 to 0.105 at i = 13; more than 20 bubbles would take it below
        // zero.
        t.tone({Wave::Sine, s, 0.035f, hz, hz * 1.8f, 0.3f - 0.015f * static_cast<float>(i), pluck(0.05f, 0.02f)});
    }
    t.tone({Wave::Sine, 0.0f, 1.2f, 110.0f, 55.0f, 0.25f, {0.2f, 0.5f, 0.5f, 0.5f}});
    return t.finish("sink", 0.8f);
}

// One melody note: start and length in beats, counted from the start of the track, and pitch as a
// MIDI number. The music recipes multiply by their own beat length to get seconds.
struct Note {
    float beat;
    float beats;
    float midi;
};

AudioClip music_menu() {
    // 100 bpm, four bars of C - G - Am - F, a gentle melody over a pad, bass and light hats
    const float beat = 0.6f;
    // 16 beats of 0.6 seconds make a 9.6 second loop. The track length must stay a whole number of
    // bars, or the rhythm would stumble at the join.
    Track t(16 * beat, true, 26);
    // The chords are inverted so that neighbouring ones share notes or move by small steps; the
    // bass roots below carry the actual chord change.
    const float chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    const float roots[4] = {48, 43, 45, 41};
    for (int bar = 0; bar < 4; ++bar) {
        float s = static_cast<float>(bar) * 4 * beat;
        for (float n : chords[bar]) {
            // A pad note holds for 2.1 seconds and releases for 0.5, so it overlaps the next 2.4
            // second bar by 0.2. In the last bar that tail wraps onto the first.
            t.tone(
                {Wave::Triangle, s, 4 * beat - 0.3f, midi_hz(n), 0.0f, 0.07f, {0.35f, 0.6f, 0.7f, 0.5f}, 4.5f, 5.0f});
        }
        for (float b : {0.0f, 2.0f, 3.5f}) {
            t.tone(
                {Wave::Sine, s + b * beat, 0.45f, midi_hz(roots[bar] - 12), 0.0f, 0.32f, {0.01f, 0.3f, 0.5f, 0.15f}});
            t.tone({Wave::Triangle, s + b * beat, 0.45f, midi_hz(roots[bar]), 0.0f, 0.08f, {0.01f, 0.3f, 0.4f, 0.15f}});
        }
        for (int e = 0; e < 4; ++e) {
            // Hats fall halfway between beats; the high-pass at 6000 Hz leaves only a thin hiss.
            t.noise({s + (static_cast<float>(e) + 0.5f) * beat,
                     0.02f,
                     0.035f,
                     {0.001f, 0.03f, 0.0f, 0.02f},
                     11000.0f,
                     0.0f,
                     6000.0f});
        }
    }
    const Note melody[] = {{0, 1, 76},        {1, 0.5f, 79},    {1.5f, 0.5f, 81}, {2, 1, 79},       {3, 1, 76},
                           {4, 1, 74},        {5, 0.5f, 79},    {5.5f, 0.5f, 74}, {6, 1.5f, 71},    {8, 1, 72},
                           {9, 0.5f, 76},     {9.5f, 0.5f, 81}, {10, 1, 79},      {11, 1, 76},      {12, 0.5f, 77},
                           {12.5f, 0.5f, 76}, {13, 1, 74},      {14, 1.5f, 72},   {15.5f, 0.5f, 67}};
    // Holding 90 percent of the written length separates the notes slightly, yet the 0.18 second
    // release still reaches into the next. A one-beat note holds 0.54 seconds and ends at 0.72,
    // past the beat of 0.6.
    for (const auto& n : melody) {
        t.tone({Wave::Triangle,
                n.beat * beat,
                n.beats * beat * 0.9f,
                midi_hz(n.midi),
                0.0f,
                0.2f,
                {0.01f, 0.15f, 0.6f, 0.18f},
                5.0f,
                6.0f});
        t.tone({Wave::Sine,
                n.beat * beat,
                n.beats * beat * 0.9f,
                midi_hz(n.midi + 12),
                0.0f,
                0.04f,
                {0.01f, 0.15f, 0.4f, 0.18f}});
    }
    t.low_pass(5000.0f);
    return t.finish("music_menu", 0.75f);
}

AudioClip music_gameplay() {
    // 128 bpm, four bars of Am - F - C - G with a driving bass, drums and an arpeggio under the lead
    const float beat = 60.0f / 128.0f;
    // 16 beats of 0.46875 seconds give a loop of exactly 7.5 seconds.
    Track t(16 * beat, true, 27);
    const float chords[4][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}};
    const float roots[4] = {45, 41, 48, 43};
    for (int bar = 0; bar < 4; ++bar) {
        float s = static_cast<float>(bar) * 4 * beat;
        for (int e = 0; e < 8; ++e) {
            float at = s + static_cast<float>(e) * 0.5f * beat;
            // Bass in eighth notes an octave below the root, jumping up an octave on the fourth
            // and eighth. In the first bar that is note 33 (55 Hz), with 45 (110 Hz) at e = 3 and
            // 7.
            float n = roots[bar] - 12 + ((e % 4 == 3) ? 12.0f : 0.0f);
            t.tone({Wave::Triangle, at, 0.18f, midi_hz(n), 0.0f, 0.28f, {0.004f, 0.1f, 0.6f, 0.05f}});
            t.tone({Wave::Saw, at, 0.12f, midi_hz(n + 12), 0.0f, 0.04f, pluck(0.1f)});
        }
        for (int b = 0; b < 4; ++b) {
            float at = s + static_cast<float>(b) * beat;
            // The kick is a sine dropping from 150 to 42 Hz within 0.07 seconds, its duration plus
            // release.
            t.tone({Wave::Sine, at, 0.02f, 150.0f, 42.0f, 0.55f, {0.001f, 0.22f, 0.0f, 0.05f}});
            // Snare on the second and fourth beat of the bar: band-limited noise for the rattle
            // and a short triangle for the body.
            if (b % 2 == 1) {
                t.noise({at, 0.03f, 0.22f, {0.001f, 0.12f, 0.0f, 0.05f}, 6000.0f, 2500.0f, 900.0f});
                t.tone({Wave::Triangle, at, 0.02f, 190.0f, 150.0f, 0.12f, pluck(0.08f)});
            }
            t.noise({at + 0.5f * beat, 0.015f, 0.05f, {0.001f, 0.025f, 0.0f, 0.02f}, 11000.0f, 0.0f, 7000.0f});
        }
        for (int x = 0; x < 16; ++x) {
            // Sixteenth notes cycle through the three chord tones and the lowest one an octave up;
            // the + 12 below then lifts the whole pattern by another octave.
            const float pattern[4] = {chords[bar][0], chords[bar][1], chords[bar][2], chords[bar][0] + 12};
            t.tone({Wave::Square, s + static_cast<float>(x) * 0.25f * beat, 0.05f, midi_hz(pattern[x % 4] + 12), 0.0f,
                    0.035f, pluck(0.09f)});
        }
    }
    const Note lead[] = {{0, 1.5f, 69},    {1.5f, 0.5f, 72}, {2, 1, 76},       {3, 0.5f, 74},    {3.5f, 0.5f, 72},
                         {4, 1, 69},       {5, 1, 72},       {6, 1.5f, 69},    {7.5f, 0.5f, 67}, {8, 1.5f, 67},
                         {9.5f, 0.5f, 72}, {10, 1, 76},      {11, 1, 79},      {12, 1, 74},      {13, 1, 71},
                         {14, 1, 67},      {15, 0.5f, 74},   {15.5f, 0.5f, 71}};
    for (const auto& n : lead) {
        // The saw carries vibrato while the triangle under it stays steady, so the same note in
        // both voices beats slightly and sounds fuller.
        t.tone({Wave::Saw,
                n.beat * beat,
                n.beats * beat * 0.85f,
                midi_hz(n.midi),
                0.0f,
                0.09f,
                {0.01f, 0.1f, 0.7f, 0.1f},
                5.5f,
                10.0f});
        t.tone({Wave::Triangle,
                n.beat * beat,
                n.beats * beat * 0.85f,
                midi_hz(n.midi),
                0.0f,
                0.12f,
                {0.01f, 0.1f, 0.7f, 0.1f}});
    }
    t.low_pass(6500.0f);
    return t.finish("music_gameplay", 0.75f);
}

// Built on first use; it stores functions, so no clip is rendered until one is called. Keys repeat
// the names the recipes pass to finish(), and the two must be kept in step by hand.
const std::map<std::string, std::function<AudioClip()>>& recipes() {
    static const std::map<std::string, std::function<AudioClip()>> table = {
        {"button", button},
        {"play", play},
        {"next", [] { return next(true); }},
        {"previous", [] { return next(false); }},
        {"level_complete", level_complete},
        {"level_failed", level_failed},
        {"pickup", pickup},
        {"tick", tick},
        {"cannon", cannon},
        {"explosion", explosion},
        {"engine", engine},
        {"music_menu", music_menu},
        {"music_gameplay", music_gameplay},
        {"brake", brake},
        {"crash", crash},
        {"splash", splash},
        {"sink", sink},
    };
    return table;
}

} // namespace

// -- Building blocks ------------------------------------------------------------------------------------

float midi_hz(float note) {
    // Twelve notes double the frequency: 81 gives 440 * 2^(12/12) = 880 Hz. Fractions work too, as
    // in the glide to 63.5.
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// held() gives the level while the note lasts, and the release scales the level held at
// `duration`, even if attack or decay was still under way. With the default envelope and a
// duration of 0.1, held(0.1) is 0.715; halfway through the release, at 0.15, the squared fall of
// 0.25 leaves about 0.179.
float Envelope::level(float t, float duration) const {
    auto held = [&](float x) {
        if (x < attack) return attack > 0 ? x / attack : 1.0f;
        x -= attack;
        if (x < decay) return 1.0f - (1.0f - sustain) * (decay > 0 ? x / decay : 1.0f);
        return sustain;
    };
    if (t < 0) return 0.0f;
    if (t < duration) return held(t);
    // A zero release ends the sound at once and must be caught before the division below.
    if (release <= 0) return 0.0f;
    float x = (t - duration) / release;
    if (x >= 1.0f) return 0.0f;
    float fall = 1.0f - x;
    return held(duration) * fall * fall;
}

Track::Track(float seconds, bool loop, uint32_t seed)
    : buffer_(static_cast<size_t>(std::lround(std::max(seconds, 0.0f) * kRate)), 0.0f), loop_(loop),
      rng_(seed ? seed : 1) {}

void Track::add(long index, float value) {
    auto n = static_cast<long>(buffer_.size());
    if (n == 0) return;
    if (loop_) {
        index %= n;
        // The remainder of a negative number is negative in C++, so -1 in a buffer of 22050 has to
        // be moved up to 22049.
        if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    buffer_[static_cast<size_t>(index)] += value;
}

float Track::white() {
    // A linear congruential generator that relies on unsigned arithmetic wrapping at 2^32. The low
    // bits of such a generator are the least random, so the top 24 are used; they fit a float
    // exactly and map to -1 up to just below 1.
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

namespace {
// The inner loop of a tone, one instantiation per waveform so the oscillator is not chosen per sample
template <Wave W> void render_tone(std::vector<float>& buffer, bool loop, const Tone& t, long first, long count) {
    // The buffer must not be empty and count must be above zero: n is used as a divisor and so is
    // the total time. tone() checks both before calling.
    auto n = static_cast<long>(buffer.size());
    float total = t.duration + t.env.release;
    // The logarithm of the pitch ratio, spread evenly over the samples, gives one constant factor.
    // From 95 to 32 Hz in 0.5 seconds, ln(32/95) = -1.088 over 11025 samples multiplies hz by
    // about 0.9999 each time.
    float glide = t.hz_end > 0 && t.hz > 0 ? std::log(t.hz_end / t.hz) : 0.0f;
    // Per-sample factors instead of exp/pow per sample: the music clips render at start-up
    double glide_step = std::exp(static_cast<double>(glide) / (static_cast<double>(total) * kRate));
    // For a few cents, 2^(c/1200 * s) is 1 + c/1200 * ln 2 * s to well within a cent
    float vibrato_depth = t.vibrato_cents / 1200.0f * 0.693147f;
    double vibrato_dt = static_cast<double>(t.vibrato_hz) / kRate;
    // Tones that fill a whole loop keep an exact phase so their end meets their start
    bool exact = loop && count >= n && glide == 0.0f && t.vibrato_cents == 0.0f;
    const float* table = sine_table().data();
    constexpr float inv_rate = 1.0f / kRate;
    // The envelope is evaluated every few samples and interpolated in between
    constexpr long kEnvStep = 16;

    long i = 0;
    long index = first;
    if (loop) {
        index %= n;
        if (index < 0) index += n;
    } else if (index < 0) {
        // A one-shot tone starting before the track skips its first samples. Pitch and envelope
        // are then advanced to sample i below, so the audible part sounds as if the beginning had
        // played.
        i = -index;
        index = 0;
    }
    double phase = 0.0;
    double vibrato_phase = 0.0;
    double hz = t.hz * std::pow(glide_step, static_cast<double>(i));
    float env = t.env.level(static_cast<float>(i) * inv_rate, t.duration);
    float env_delta = 0.0f;
    for (; i < count; ++i) {
        if (i % kEnvStep == 0) {
            // The slope aims from the current env to the exact level 16 samples ahead, so rounding
            // errors from the additions are corrected at each block instead of building up.
            float next = t.env.level(static_cast<float>(i + kEnvStep) * inv_rate, t.duration);
            env_delta = (next - env) / kEnvStep;
        }
        float f = static_cast<float>(hz);
        if (vibrato_depth != 0.0f) f *= 1.0f + vibrato_depth * sine_turns(table, static_cast<float>(vibrato_phase));
        float dt = f * inv_rate;
        // Computing the phase from i avoids the rounding error that adding dt thousands of times
        // would collect.
        float p = exact ? static_cast<float>(std::fmod(static_cast<double>(i) * t.hz / kRate, 1.0))
                        : static_cast<float>(phase);
        float v = 0.0f;
        // The sine reads the table pointer fetched above, avoiding a call to sine_table() for each
        // sample.
        if constexpr (W == Wave::Sine) {
            v = sine_turns(table, p);
        } else {
            v = oscillator(W, p, dt);
        }
        buffer[static_cast<size_t>(index)] += t.gain * env * v;
        env += env_delta;
        // A one-shot tone stops at the end of the buffer; in a loop it carries on from the start,
        // adding to what is there.
        if (++index == n) {
            if (!loop) break;
            index = 0;
        }
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        vibrato_phase += vibrato_dt;
        if (vibrato_phase >= 1.0) vibrato_phase -= 1.0;
        hz *= glide_step;
    }
}
} // namespace

// Converts seconds to samples and picks the render_tone() instance once per tone. The count is cut
// down to a whole sample, while the start is rounded to the nearest.
void Track::tone(const Tone& t) {
    float total = t.duration + t.env.release;
    auto count = static_cast<long>(total * kRate);
    long first = std::lround(t.start * kRate);
    if (buffer_.empty() || count <= 0) return;
    switch (t.wave) {
    case Wave::Sine: render_tone<Wave::Sine>(buffer_, loop_, t, first, count); break;
    case Wave::Triangle: render_tone<Wave::Triangle>(buffer_, loop_, t, first, count); break;
    case Wave::Square: render_tone<Wave::Square>(buffer_, loop_, t, first, count); break;
    case Wave::Saw: render_tone<Wave::Saw>(buffer_, loop_, t, first, count); break;
    }
}

// White noise passes through a one-pole low-pass whose cutoff may glide, then an optional
// high-pass, then the envelope. Each sample draws from the track's generator, even one that add()
// drops, so adding or reordering noise() calls changes the noise in later ones.
void Track::noise(const Noise& n) {
    float total = n.duration + n.env.release;
    auto count = static_cast<long>(total * kRate);
    long first = std::lround(n.start * kRate);
    float lp = 0.0f;
    float hp = 0.0f;
    float glide = n.low_pass_end_hz > 0 ? std::log(n.low_pass_end_hz / n.low_pass_hz) : 0.0f;
    float high_a = n.high_pass_hz > 0 ? one_pole(n.high_pass_hz) : 0.0f;
    for (long i = 0; i < count; ++i) {
        float time = static_cast<float>(i) / kRate;
        // The glide is exponential: from 3200 to 160 Hz the cutoff is about 716 Hz halfway, not
        // 1680. low_pass_hz must be above zero, as the ratio divides by it.
        float cutoff = n.low_pass_hz * (glide != 0.0f ? std::exp(glide * time / total) : 1.0f);
        lp += one_pole(cutoff) * (white() - lp);
        float v = lp;
        if (n.high_pass_hz > 0) {
            // hp follows the slow part of the signal, and subtracting it leaves what lies above
            // the cutoff.
            hp += high_a * (lp - hp);
            v = lp - hp;
        }
        add(first + i, n.gain * n.env.level(time, n.duration) * v);
    }
}

void Track::tremolo(float hz, float depth) {
    for (size_t i = 0; i < buffer_.size(); ++i) {
        float time = static_cast<float>(i) / kRate;
        // The factor starts at 1 and dips to 1 - depth: with 0.25 it swings between 1 and 0.75.
        buffer_[i] *= 1.0f - depth * 0.5f + depth * 0.5f * std::cos(kTwoPi * hz * time);
    }
}

void Track::low_pass(float hz) {
    if (buffer_.empty()) return;
    float a = one_pole(hz);
    float y = 0.0f;
    // A loop's filter starts from the state its own end leaves, so the join stays smooth
    if (loop_) {
        // This first pass only warms up y and leaves the buffer unchanged; starting from 0 instead
        // would cause a step at the join.
        for (float x : buffer_)
            y += a * (x - y);
    }
    for (float& x : buffer_) {
        y += a * (x - y);
        x = y;
    }
}

AudioClip Track::finish(const std::string& name, float peak) const {
    // Works on a copy, so the track itself is unchanged and can be added to or finished again.
    std::vector<float> v = buffer_;
    float max_abs = 0.0f;
    for (float x : v)
        max_abs = std::max(max_abs, std::fabs(x));
    // A silent buffer gets scale 0, which avoids dividing by zero. The peak is measured before the
    // fades, so a clip whose loudest sample lies within one ends up below `peak`.
    float scale = max_abs > 0 ? peak / max_abs : 0.0f;
    if (!loop_) {
        // Short fades so one-shot clips start and stop without a click
        size_t fade_in = std::min<size_t>(v.size(), 22);
        size_t fade_out = std::min<size_t>(v.size(), 110);
        for (size_t i = 0; i < fade_in; ++i)
            v[i] *= static_cast<float>(i) / static_cast<float>(fade_in);
        for (size_t i = 0; i < fade_out; ++i)
            v[v.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade_out);
    }
    AudioClip clip;
    clip.name = name;
    clip.sample_rate = kSampleRate;
    clip.loopable = loop_;
    clip.samples.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // The clamp keeps rounding, or a peak above 1, from overflowing the 16-bit range. A peak
        // of 0.7 comes out as 22937.
        float s = std::clamp(v[i] * scale, -1.0f, 1.0f);
        clip.samples[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
    }
    return clip;
}

// -- Library --------------------------------------------------------------------------------------------

const std::vector<std::string>& clip_names() {
    // Collected once from the recipe map, so the names come in alphabetical order, not in the
    // order the table lists them.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, fn] : recipes())
            out.push_back(name);
        return out;
    }();
    return names;
}

bool knows(const std::string& name) {
    return recipes().count(name) > 0;
}

// Renders the clip anew on each call and keeps no copy, so callers that need it often should hold
// on to the result. For an unknown name `out` is left untouched.
bool synthesise(const std::string& name, AudioClip& out) {
    auto it = recipes().find(name);
    if (it == recipes().end()) return false;
    out = it->second();
    return true;
}

} // namespace th::synth
