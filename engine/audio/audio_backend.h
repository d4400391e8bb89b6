#pragma once
// What plays the sound. The audio system keeps the model (which source plays what, where it is, how loud)
// and tells a backend to start, stop, pause and re-level voices. The null backend keeps the same state
// without a device (headless runs, tests); engine/audio/sdl plays through SDL_mixer.
#include "engine/audio/audio_clip.h"

namespace th {

using VoiceId = int;
constexpr VoiceId kNoVoice = -1;

struct VoiceParams {
    float gain = 1.0f; // linear, 0 silent; may exceed 1 when a mixer group is raised
    bool loop = false;
    bool paused = false;
    float pitch = 1.0f;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts the clip; kNoVoice when it cannot be played (no device, no free channel). The clip must
    // outlive the voice (library clips live for the whole run).
    virtual VoiceId play(const AudioClip& clip, const VoiceParams& params) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void set_gain(VoiceId voice, float gain) = 0;
    virtual void set_paused(VoiceId voice, bool paused) = 0;
    // Once per frame, after the model advanced by `unscaled_dt`
    virtual void update(float unscaled_dt) { (void)unscaled_dt; }

    // The player's --mute: everything keeps running, nothing is heard
    virtual void set_muted(bool muted) = 0;
    virtual bool muted() const = 0;
    // Sound reaches a device (false for the null backend and a silent fallback)
    virtual bool audible_output() const = 0;
};

} // namespace th
