#pragma once
// A sound source on a scene object. It plays its clip (by name from the clip library), and any number of
// one-shot clips over it. Playback runs on unscaled time, so a paused game (time scale 0) still plays music.
//
// How loud it is: volume, times the listener volume unless ignore_listener_volume, times the gain of its
// mixer group; mute silences it without stopping it. A paused listener pauses it unless ignore_listener_pause.
// Switching the source or its object off stops it; switching it on plays it again when play_on_awake is set.
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;
class AudioSystem;

class AudioSource : public Behaviour {
public:
    ~AudioSource() override;

    float volume = 1.0f;                 // 0..1; default 1
    float pitch = 1.0f;                  // playback speed (the SDL backend plays at 1); default 1
    bool loop = false;                   // default false
    bool play_on_awake = true;           // plays when it becomes active and enabled; default true
    bool mute = false;                   // default false
    bool ignore_listener_volume = false; // default false
    bool ignore_listener_pause = false;  // default false
    std::string output_group;            // mixer group: "Music", "BG_Sound" or "" (none); default ""

    const std::string& clip() const { return clip_; }
    // Changing the clip stops what is playing
    void set_clip(const std::string& name);

    // Starts the clip from the beginning (restarts it when playing); a paused source resumes instead
    void play();
    void pause();
    void unpause();
    // Stops the clip and every one-shot
    void stop();
    // Plays a clip once over whatever plays, at volume * volume_scale
    void play_one_shot(const std::string& clip, float volume_scale = 1.0f);
    void play_one_shot_named(std::string clip); // the same at full scale, callable by name

    // The clip or a one-shot is running (a pause by the listener still counts as playing)
    bool is_playing() const;
    bool paused() const { return paused_; }
    // Seconds into the clip
    float time() const { return main_.time; }
    // The backend voice of the clip (kNoVoice when not playing or not on a device)
    VoiceId voice() const { return playing_ ? main_.voice : kNoVoice; }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    static void describe(TypeInfo<AudioSource>& t);

private:
    friend class AudioSystem;
    struct Playback {
        const AudioClip* clip = nullptr;
        VoiceId voice = kNoVoice;
        float time = 0.0f;
        float volume_scale = 1.0f;
        bool loop = false;
        float sent_gain = -1.0f;
        bool sent_paused = false;
    };
    bool can_play(const char* what);
    const AudioClip* find_clip(const std::string& name);

    std::string clip_;
    Playback main_;
    bool playing_ = false;
    bool paused_ = false;
    std::vector<Playback> shots_;
    AudioSystem* system_ = nullptr;
    bool reported_no_clip_ = false;
};

} // namespace th
