#pragma once
// The audio model: the listener, the mixer, the backend, and every source that plays. update() (frame step 7,
// with the unscaled frame time) advances playback, ends one-shot clips, and passes each voice's effective gain
// and pause state to the backend.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"

namespace th {

class AudioSystem {
public:
    // Without a backend it uses a NullAudioBackend
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioBackend& backend() { return *backend_; }
    // Replaces the backend; what plays restarts on the new one
    void set_backend(std::unique_ptr<AudioBackend> backend);
    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }

    float listener_volume() const { return listener_volume_; }
    void set_listener_volume(float volume);
    bool listener_paused() const { return listener_paused_; }
    void set_listener_paused(bool paused);

    void set_muted(bool muted) { backend_->set_muted(muted); }
    bool muted() const { return backend_->muted(); }

    void update(float unscaled_dt);

    // volume * listener volume (unless ignored) * group gain, 0 when muted; `volume_scale` for one-shots
    float effective_gain(const AudioSource& source, float volume_scale = 1.0f) const;
    // Paused by itself, or by the listener unless it ignores that
    bool effectively_paused(const AudioSource& source) const;
    // Playing, not paused, louder than silence, and the game is not muted
    bool is_audible(const AudioSource& source) const;
    // Sources with something playing
    size_t playing_sources() const { return sources_.size(); }

private:
    friend class AudioSource;
    using Playback = AudioSource::Playback;
    void attach(AudioSource& source);
    void detach(AudioSource& source);
    void start_voice(AudioSource& source, Playback& playback);
    void stop_voice(Playback& playback);
    void stop_voices(AudioSource& source);
    void sync(AudioSource& source);
    void sync_all();

    std::unique_ptr<AudioBackend> backend_;
    AudioMixer mixer_;
    float listener_volume_ = 1.0f;
    bool listener_paused_ = false;
    std::vector<AudioSource*> sources_;
};

// The audio system of the running engine
// With none installed: a warning once and an idle one (engine/log/service.h)
AudioSystem& audio();
void set_audio(AudioSystem* system);

} // namespace th
