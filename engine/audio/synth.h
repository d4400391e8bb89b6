#pragma once
// Our own sound synthesis: every clip the game plays is generated here from oscillators, envelopes and
// filtered noise, so the game ships no recorded audio. Clips are mono at 22.05 kHz; loops (music, the
// engine hum) are rendered so their end runs into their start without a click.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace th::synth {

constexpr int kSampleRate = 22050;

// Names of every clip the library can make
const std::vector<std::string>& clip_names();
bool knows(const std::string& name);
// Fills `out` with the named clip; false for an unknown name
bool synthesise(const std::string& name, AudioClip& out);

// -- Building blocks ------------------------------------------------------------------------------------
enum class Wave { Sine, Triangle, Square, Saw };

// Levels 0..1, times in seconds. The release starts when the tone's duration is over.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.1f;
    float level(float t, float duration) const;
};

struct Tone {
    Wave wave = Wave::Sine;
    float start = 0.0f;    // seconds into the track
    float duration = 0.1f; // before the release
    float hz = 440.0f;
    float hz_end = 0.0f; // > 0: exponential glide from hz to hz_end over duration + release
    float gain = 0.5f;
    Envelope env;
    float vibrato_hz = 0.0f;
    float vibrato_cents = 0.0f;
};

struct Noise {
    float start = 0.0f;
    float duration = 0.1f;
    float gain = 0.3f;
    Envelope env;
    float low_pass_hz = 8000.0f;  // cutoff at the start
    float low_pass_end_hz = 0.0f; // > 0: cutoff glides to this by the end
    float high_pass_hz = 0.0f;    // > 0: removes what is below
};

float midi_hz(float note); // 69 = A4 = 440 Hz

// A buffer being rendered. For loops, sound that runs past the end wraps to the start.
class Track {
public:
    Track(float seconds, bool loop, uint32_t seed = 1);

    void tone(const Tone& t);
    void noise(const Noise& n);
    // Multiplies by 1 - depth/2 + depth/2 * cos(2 pi hz t); keep hz * length whole for loops
    void tremolo(float hz, float depth);
    void low_pass(float hz);
    float seconds() const { return static_cast<float>(buffer_.size()) / kSampleRate; }
    const std::vector<float>& samples() const { return buffer_; }

    // Normalises to `peak` (fraction of full scale), fades the edges of one-shot clips, converts to 16 bits
    AudioClip finish(const std::string& name, float peak = 0.8f) const;

private:
    void add(long index, float value);
    float white();

    std::vector<float> buffer_;
    bool loop_;
    uint32_t rng_;
};

} // namespace th::synth
