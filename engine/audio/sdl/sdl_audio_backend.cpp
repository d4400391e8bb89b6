/*
 * Maps voice ids to SDL_mixer channels. play() converts the clip once, takes a free channel and
 * records the voice in voices_ and its id in channel_owner_; the two must change together, because
 * channels are reused while ids are not. update() drops voices whose channel has finished. When no
 * device could be opened, play() returns kNoVoice and the voice calls find nothing to act on.
 */
#include "engine/audio/sdl/sdl_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/log/log.h"

namespace th {

SdlAudioBackend::SdlAudioBackend() : SdlAudioBackend(Options{}) {}

SdlAudioBackend::SdlAudioBackend(const Options& options) : options_(options) {
    const char* asked = SDL_getenv("SDL_AUDIODRIVER");
    bool asked_dummy = asked && std::strcmp(asked, "dummy") == 0;
    if (try_open()) {
        dummy_ = driver_ == "dummy";
        return;
    }
    // Copied now, because the second attempt can overwrite SDL's error text.
    std::string first_error = SDL_GetError();
    if (!asked_dummy) {
        // No card or sound server: the dummy driver keeps SDL_mixer's timing, so playback behaves the same
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        bool ok = try_open();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (ok) {
            dummy_ = true;
            log::debug("audio", first_error);
            log::warning("audio", "no sound device; running silent");
            return;
        }
    }
    log::debug("audio", first_error);
    log::warning("audio", "no sound device; running silent");
}

bool SdlAudioBackend::try_open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(options_.frequency, AUDIO_S16SYS, 2, options_.chunk_size) != 0) {
        // Balances the successful init above, so a failed attempt leaves nothing open and another
        // can follow.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    channel_count_ = Mix_AllocateChannels(std::max(options_.channels, 1));
    // One entry per channel, indexed by channel number; it must grow whenever the channels do.
    channel_owner_.assign(static_cast<size_t>(channel_count_), kNoVoice);
    return true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    // Channels stop before their chunks are freed, and the chunks are freed before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : chunks_)
        Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The cache key is the clip's address, so a clip must keep its address and samples while this
// backend uses it. A failed load is cached as null, so it is neither retried nor logged again.
Mix_Chunk* SdlAudioBackend::chunk_for(const AudioClip& clip) {
    if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second;
    std::vector<uint8_t> wav = encode_wav(clip);
    // SDL_mixer converts the WAV to the device format into its own buffer, so `wav` may go afterwards
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    // The 1 tells SDL_mixer to close the stream itself, also on failure.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) log::debug("audio", "clip '" + clip.name + "' could not be loaded: " + SDL_GetError());
    chunks_[&clip] = chunk;
    return chunk;
}

VoiceId SdlAudioBackend::play(const AudioClip& clip, const VoiceParams& params) {
    if (!open_) return kNoVoice;
    Mix_Chunk* chunk = chunk_for(clip);
    if (!chunk) return kNoVoice;
    // Channel -1 means the first free one; a loop count of -1 repeats endlessly and 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
    // Doubling stops at four times the configured number: 32 grows to 64, then 128, after which a
    // sound with no free channel is dropped.
    if (channel < 0 && channel_count_ < options_.channels * 4) {
        channel_count_ = Mix_AllocateChannels(channel_count_ * 2);
        channel_owner_.resize(static_cast<size_t>(channel_count_), kNoVoice);
        channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
    }
    if (channel < 0) {
        log::debug("audio", "no free channel for clip '" + clip.name + "'");
        return kNoVoice;
    }
    VoiceId id = next_id_++;
    // A channel reused for a new voice no longer belongs to the one that finished on it
    if (VoiceId old = channel_owner_[static_cast<size_t>(channel)]; old != kNoVoice) voices_.erase(old);
    channel_owner_[static_cast<size_t>(channel)] = id;
    VoiceState state{channel, params.gain};
    voices_[id] = state;
    // A channel keeps the volume of its previous sound, so it has to be set for each new voice.
    apply_volume(state);
    if (params.paused) Mix_Pause(channel);
    return id;
}

void SdlAudioBackend::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    int channel = it->second.channel;
    // Halts only a channel this voice still owns, so a stale id can't cut off another sound.
    if (channel_owner_[static_cast<size_t>(channel)] == voice) {
        Mix_HaltChannel(channel);
        channel_owner_[static_cast<size_t>(channel)] = kNoVoice;
    }
    voices_.erase(it);
}

void SdlAudioBackend::set_gain(VoiceId voice, float gain) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.gain = gain;
    apply_volume(it->second);
}

void SdlAudioBackend::set_paused(VoiceId voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (paused) {
        Mix_Pause(it->second.channel);
    } else {
        Mix_Resume(it->second.channel);
    }
}

void SdlAudioBackend::update(float) {
    // Forget voices whose clip ran out on the device
    for (auto it = voices_.begin(); it != voices_.end();) {
        // SDL_mixer counts a paused channel as playing, so paused voices are kept.
        if (Mix_Playing(it->second.channel) == 0) {
            channel_owner_[static_cast<size_t>(it->second.channel)] = kNoVoice;
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlAudioBackend::set_muted(bool muted) {
    muted_ = muted;
    // Each voice keeps its requested gain while muted, so unmuting restores it. Voices started
    // later pick up the mute in play().
    for (const auto& [id, state] : voices_)
        apply_volume(state);
}

void SdlAudioBackend::apply_volume(const VoiceState& voice) const {
    // Gain above 1 is cut to full volume here, as a channel can't amplify. With SDL_mixer's
    // maximum of 128, a gain of 0.5 becomes 64.
    float g = muted_ || std::isnan(voice.gain) ? 0.0f : std::clamp(voice.gain, 0.0f, 1.0f);
    Mix_Volume(voice.channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
}

bool SdlAudioBackend::voice_active(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && channel_owner_[static_cast<size_t>(it->second.channel)] == voice &&
           Mix_Playing(it->second.channel) != 0;
}

int SdlAudioBackend::voice_volume(VoiceId voice) const {
    auto it = voices_.find(voice);
    // Passing -1 to Mix_Volume reads the volume without changing it.
    return it == voices_.end() ? -1 : Mix_Volume(it->second.channel, -1);
}

} // namespace th
