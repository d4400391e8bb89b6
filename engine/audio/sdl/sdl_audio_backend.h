#pragma once
// Plays voices through SDL_mixer, one mixer channel per voice. Clips are handed over as WAV files built in
// memory from the synthesised samples and converted to the device format once, on first use.
//
// Opening: the default audio driver first; if that fails (no sound card, no sound server), the dummy
// driver; if that fails too, the backend runs silent. Either way the game goes on, and one line says
// "audio: no sound device; running silent" (not when SDL_AUDIODRIVER=dummy was asked for).
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace th {

class SdlAudioBackend : public AudioBackend {
public:
    struct Options {
        int frequency = 44100; // device rate in Hz
        int channels = 32;     // mixer channels (voices at once); grows up to 4x when all are busy
        int chunk_size = 1024; // device buffer in sample frames
    };

    SdlAudioBackend();
    explicit SdlAudioBackend(const Options& options);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    VoiceId play(const AudioClip& clip, const VoiceParams& params) override;
    void stop(VoiceId voice) override;
    void set_gain(VoiceId voice, float gain) override;
    void set_paused(VoiceId voice, bool paused) override;
    void update(float unscaled_dt) override;
    void set_muted(bool muted) override;
    bool muted() const override { return muted_; }
    bool audible_output() const override { return open_ && !dummy_; }

    // The device is open (possibly the dummy driver)
    bool is_open() const { return open_; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...); empty when silent
    const std::string& driver() const { return driver_; }
    // The voice is still sounding on its channel
    bool voice_active(VoiceId voice) const;
    // The channel volume of a voice, 0..128 (-1 for an unknown voice)
    int voice_volume(VoiceId voice) const;

private:
    struct VoiceState {
        int channel = -1;
        float gain = 1.0f;
    };
    bool try_open();
    Mix_Chunk* chunk_for(const AudioClip& clip);
    void apply_volume(const VoiceState& voice) const;

    Options options_;
    bool open_ = false;
    bool dummy_ = false;
    bool muted_ = false;
    std::string driver_;
    int channel_count_ = 0;
    std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;
    std::unordered_map<VoiceId, VoiceState> voices_;
    std::vector<VoiceId> channel_owner_;
    VoiceId next_id_ = 0;
};

} // namespace th
