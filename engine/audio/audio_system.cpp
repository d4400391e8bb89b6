/*
 * Drives every attached source: it starts voices on the backend, keeps its own clock for each
 * clip, and decides from that clock when a clip wraps or ends. Listener changes are pushed to the
 * voices at once, while edits to a source's public fields, such as volume or mute, and mixer
 * changes reach them at the next sync, at the latest in update(). sources_ holds non-owning
 * pointers, paired with each source's system_ pointer, and attach and detach keep the two in step.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/null_audio_backend.h"
#include "engine/log/service.h"

namespace th {
namespace {
ServiceSlot<AudioSystem> g_audio("audio",
                                 "no audio system installed; sources play into an idle one with the null backend");

// NaN is caught first because std::clamp would let it through.
float unit(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
} // namespace

AudioSystem& audio() {
    return g_audio.get();
}

void set_audio(AudioSystem* system) {
    g_audio.install(system);
}

// A null argument becomes the null backend, here and in set_backend, so backend_ can be used
// without a check.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_) {
        stop_voices(*s);
        // Sources may outlive the system; with the pointer cleared, their destructors don't call
        // back into it.
        s->system_ = nullptr;
    }
    sources_.clear();
    g_audio.release(this);
}

void AudioSystem::set_backend(std::unique_ptr<AudioBackend> backend) {
    bool was_muted = backend_->muted();
    // Voice ids belong to the backend that issued them, so they are stopped before it is replaced.
    for (AudioSource* s : sources_)
        stop_voices(*s);
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // A mute on either the old or the new backend survives the swap.
    backend_->set_muted(was_muted || backend_->muted());
    for (AudioSource* s : sources_) {
        if (s->playing_) start_voice(*s, s->main_);
        for (auto& shot : s->shots_)
            start_voice(*s, shot);
    }
}

void AudioSystem::set_listener_volume(float volume) {
    listener_volume_ = unit(volume);
    sync_all();
}

void AudioSystem::set_listener_paused(bool paused) {
    listener_paused_ = paused;
    sync_all();
}

// For example, volume 0.5, listener 0.8 and a group at -20 dB give 0.5 * 0.8 * 0.1 = 0.04. The
// result can pass 1, as neither volume_scale nor a boosted group is capped here.
float AudioSystem::effective_gain(const AudioSource& s, float volume_scale) const {
    if (s.mute) return 0.0f;
    float gain = unit(s.volume) * std::max(volume_scale, 0.0f);
    if (!s.ignore_listener_volume) gain *= listener_volume_;
    return gain * mixer_.group_gain(s.output_group);
}

bool AudioSystem::effectively_paused(const AudioSource& s) const {
    return s.paused_ || (listener_paused_ && !s.ignore_listener_pause);
}

bool AudioSystem::is_audible(const AudioSource& s) const {
    return s.is_playing() && !effectively_paused(s) && effective_gain(s) > 1e-4f && !muted();
}

void AudioSystem::attach(AudioSource& s) {
    if (s.system_ == this) return;
    // A source belongs to one system at a time; leaving the old one also stops its voices there.
    if (s.system_) s.system_->detach(s);
    s.system_ = this;
    sources_.push_back(&s);
}

void AudioSystem::detach(AudioSource& s) {
    stop_voices(s);
    std::erase(sources_, &s);
    s.system_ = nullptr;
}

void AudioSystem::start_voice(AudioSource& s, Playback& p) {
    VoiceParams params;
    params.gain = effective_gain(s, p.volume_scale);
    params.paused = effectively_paused(s);
    params.loop = p.loop;
    params.pitch = s.pitch;
    p.voice = p.clip ? backend_->play(*p.clip, params) : kNoVoice;
    // Remembering what was sent lets sync() call the backend only on a change.
    p.sent_gain = params.gain;
    p.sent_paused = params.paused;
}

void AudioSystem::stop_voice(Playback& p) {
    if (p.voice != kNoVoice) backend_->stop(p.voice);
    // Clearing the id makes a second stop harmless.
    p.voice = kNoVoice;
}

void AudioSystem::stop_voices(AudioSource& s) {
    stop_voice(s.main_);
    for (auto& shot : s.shots_)
        stop_voice(shot);
}

void AudioSystem::sync(AudioSource& s) {
    bool paused = effectively_paused(s);
    auto push = [&](Playback& p) {
        if (p.voice == kNoVoice) return;
        float gain = effective_gain(s, p.volume_scale);
        if (gain != p.sent_gain) {
            backend_->set_gain(p.voice, gain);
            p.sent_gain = gain;
        }
        if (paused != p.sent_paused) {
            backend_->set_paused(p.voice, paused);
            p.sent_paused = paused;
        }
    };
    if (s.playing_) push(s.main_);
    for (auto& shot : s.shots_)
        push(shot);
}

void AudioSystem::sync_all() {
    for (AudioSource* s : sources_)
        sync(*s);
}

void AudioSystem::update(float unscaled_dt) {
    float dt = std::isnan(unscaled_dt) ? 0.0f : std::max(unscaled_dt, 0.0f);
    // Advancing a clip may end it, which changes the list: work on a snapshot
    std::vector<AudioSource*> list = sources_;
    for (AudioSource* s : list) {
        float step = effectively_paused(*s) ? 0.0f : dt;
        if (s->playing_) {
            Playback& p = s->main_;
            // A negative pitch counts as 0, so the clip stands still rather than running
            // backwards.
            p.time += step * std::max(s->pitch, 0.0f);
            float length = p.clip ? p.clip->length() : 0.0f;
            if (p.time >= length) {
                // A looping 2 s clip at 1.9 s with a step of 0.3 s reaches 2.2 and wraps to 0.2,
                // keeping the overshoot. An empty clip ends even when looping, which avoids fmod
                // by zero.
                if (p.loop && length > 0) {
                    p.time = std::fmod(p.time, length);
                } else {
                    stop_voice(p);
                    p.time = 0.0f;
                    s->playing_ = false;
                }
            }
        }
        for (auto& shot : s->shots_)
            shot.time += step * std::max(s->pitch, 0.0f);
        std::erase_if(s->shots_, [this](Playback& shot) {
            if (shot.clip && shot.time < shot.clip->length()) return false;
            stop_voice(shot);
            return true;
        });
        sync(*s);
        if (!s->playing_ && s->shots_.empty()) detach(*s);
    }
    // Runs last, so the backend advances with the gains and pause states just sent.
    backend_->update(dt);
}

} // namespace th
