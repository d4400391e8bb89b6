#pragma once
// A backend without a device that keeps each voice's state, advancing playback with frame time so a
// one-shot clip ends by itself. Tests read the voices back.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace th {

class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::string clip;
        float length = 0.0f;
        float gain = 1.0f;
        bool loop = false;
        bool paused = false;
        float pitch = 1.0f;
        float position = 0.0f; // seconds into the clip
    };

    VoiceId play(const AudioClip& clip, const VoiceParams& params) override;
    void stop(VoiceId voice) override;
    void set_gain(VoiceId voice, float gain) override;
    void set_paused(VoiceId voice, bool paused) override;
    void update(float unscaled_dt) override;
    void set_muted(bool muted) override { muted_ = muted; }
    bool muted() const override { return muted_; }
    bool audible_output() const override { return false; }

    // The voice while it plays, or null once it stopped or ended
    const Voice* voice(VoiceId id) const;
    const std::map<VoiceId, Voice>& voices() const { return voices_; }
    int started_count() const { return next_id_; }

private:
    std::map<VoiceId, Voice> voices_;
    VoiceId next_id_ = 0;
    bool muted_ = false;
};

} // namespace th
