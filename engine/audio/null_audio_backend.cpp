/*
 * Simulates playback in a map of voices, with no sound output. Each voice copies what it needs
 * from the clip at the start, then update() moves it along until it wraps or is erased. Calls with
 * an id that is no longer in the map do nothing.
 */
#include "engine/audio/null_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace th {

VoiceId NullAudioBackend::play(const AudioClip& clip, const VoiceParams& params) {
    // Ids count up from 0 and are not reused, which is also what started_count() reports.
    VoiceId id = next_id_++;
    voices_[id] = Voice{clip.name, clip.length(), params.gain, params.loop, params.paused, params.pitch, 0.0f};
    return id;
}

void NullAudioBackend::stop(VoiceId voice) {
    voices_.erase(voice);
}

void NullAudioBackend::set_gain(VoiceId voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

void NullAudioBackend::set_paused(VoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void NullAudioBackend::update(float unscaled_dt) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.paused) v.position += unscaled_dt * std::max(v.pitch, 0.0f);
        if (v.position >= v.length) {
            if (v.loop && v.length > 0) {
                v.position = std::fmod(v.position, v.length);
            } else {
                // Erasing yields the next iterator, so the increment below must be skipped.
                it = voices_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

const NullAudioBackend::Voice* NullAudioBackend::voice(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

} // namespace th
