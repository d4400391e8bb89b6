/*
 * Holds the playback state of one source and asks an AudioSystem to carry it out. Playing attaches
 * the source to a system, which from then on advances its clip and one-shots and detaches it once
 * both are finished. The main clip and the one-shots share one pause flag but keep separate
 * voices. Voice ids live in the Playback records, so a voice has to be stopped before its record
 * is overwritten or cleared.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"

namespace th {

void AudioSource::describe(TypeInfo<AudioSource>& t) {
    t.field("clip", &AudioSource::clip_);                                    // clip name in the library, e.g. "button"
    t.field("volume", &AudioSource::volume);                                 // 0..1; default 1
    t.field("pitch", &AudioSource::pitch);                                   // default 1
    t.field("loop", &AudioSource::loop);                                     // read when playback starts; default false
    t.field("play_on_awake", &AudioSource::play_on_awake);                   // default true
    t.field("mute", &AudioSource::mute);                                     // default false
    t.field("ignore_listener_volume", &AudioSource::ignore_listener_volume); // default false
    t.field("ignore_listener_pause", &AudioSource::ignore_listener_pause);   // default false
    t.field("output_group", &AudioSource::output_group);                     // "Music", "BG_Sound" or ""; default ""
    t.method("play", &AudioSource::play);
    t.method("pause", &AudioSource::pause);
    t.method("unpause", &AudioSource::unpause);
    t.method("stop", &AudioSource::stop);
    t.method("play_one_shot", &AudioSource::play_one_shot_named);
}

AudioSource::~AudioSource() {
    // The system keeps raw pointers to its sources, so the source must leave that list before its
    // memory goes.
    if (system_) system_->detach(*this);
}

// Setting the same name again leaves playback alone. Otherwise only the main clip stops; running
// one-shots go on.
void AudioSource::set_clip(const std::string& name) {
    if (name == clip_) return;
    if (playing_) {
        if (system_) system_->stop_voice(main_);
        playing_ = false;
    }
    clip_ = name;
}

bool AudioSource::can_play(const char* what) {
    if (is_active_and_enabled()) return true;
    log::debug("audio", std::string("object '") + (object_ ? object().path() : std::string("?")) + "': cannot " + what +
                            " while the audio source or its object is off");
    return false;
}

// The missing clip is logged once per source, so repeated play() calls don't fill the log.
const AudioClip* AudioSource::find_clip(const std::string& name) {
    if (name.empty()) {
        if (!reported_no_clip_) log::debug("audio", "object '" + object().path() + "': audio source has no clip");
        reported_no_clip_ = true;
        return nullptr;
    }
    return audio_clips().get(name);
}

void AudioSource::play() {
    if (!can_play("play")) return;
    // A paused source carries on where it stopped
    if (playing_ && paused_ && main_.clip && main_.clip->name == clip_) {
        unpause();
        return;
    }
    const AudioClip* clip = find_clip(clip_);
    if (!clip) return;
    AudioSystem& sys = system_ ? *system_ : audio();
    sys.attach(*this);
    // Must come before main_ is reset, which would lose the voice id and leave the old voice
    // running.
    if (playing_) sys.stop_voice(main_);
    main_ = Playback{};
    main_.clip = clip;
    main_.loop = loop;
    playing_ = true;
    paused_ = false;
    sys.start_voice(*this, main_);
    // Unpausing here also resumes one-shots that a pause held
    sys.sync(*this);
}

void AudioSource::play_one_shot_named(std::string clip) {
    play_one_shot(clip, 1.0f);
}

void AudioSource::play_one_shot(const std::string& clip_name, float volume_scale) {
    if (!can_play("play a one-shot")) return;
    const AudioClip* clip = audio_clips().get(clip_name);
    if (!clip) return;
    AudioSystem& sys = system_ ? *system_ : audio();
    sys.attach(*this);
    Playback shot;
    shot.clip = clip;
    shot.volume_scale = volume_scale;
    shots_.push_back(shot);
    // Starts the stored element, not the local copy, so that the voice id lands where later syncs
    // and stops look for it. On a paused source the shot starts paused.
    sys.start_voice(*this, shots_.back());
}

void AudioSource::pause() {
    paused_ = true;
    if (system_) system_->sync(*this);
}

void AudioSource::unpause() {
    paused_ = false;
    if (system_) system_->sync(*this);
}

void AudioSource::stop() {
    // Voices go first, because clearing shots_ discards their ids. The source stays in the
    // system's list until the next update detaches it.
    if (system_) system_->stop_voices(*this);
    playing_ = false;
    paused_ = false;
    main_.time = 0.0f;
    shots_.clear();
}

bool AudioSource::is_playing() const {
    // Looks at the source's own pause only; the listener's is covered by
    // AudioSystem::effectively_paused.
    return (playing_ || !shots_.empty()) && !paused_;
}

void AudioSource::on_enable() {
    if (play_on_awake && !clip_.empty()) play();
}

void AudioSource::on_disable() {
    stop();
}

void AudioSource::on_destroy() {
    stop();
}

} // namespace th
