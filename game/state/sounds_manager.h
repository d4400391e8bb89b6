#pragma once
// The game's music, cue sounds and the three settings switches (music, sound, vibration). Created in the first
// scene, it survives every scene change; a copy made by loading that scene again removes itself. On each scene
// load it picks the music source by the scene's name. Others ask for cues through Play_Sound.
//
// "Sound" drives the global listener volume, so it silences every effect; the music source ignores the
// listener's volume and pause, so "Music" alone governs it.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class AudioSource;
class Slider;
class Toggle;

enum class SoundsLocation {
    MainMenu = 0,
    GamePlayMusic = 1,
    Pause = 2,
    LevelComplete = 3,
    LevelFail = 4,
    pickup = 5,
    ButtonSound = 6,
    PlayBtnSoun = 7,
    N_P_BtnSoun = 8,
    Resume = 9,
};

class SoundsManager : public Behaviour {
public:
    static Ref<SoundsManager> instance;

    ObjectRef Settings;       // the settings panel
    Ref<Slider> SoundsSlider; // sound-effects level
    Ref<Slider> MusicSlider;  // music level
    // The mixer (with "BG_Sound" and "Music") is the audio system's own
    Ref<AudioSource> MainMenuMusic; // front-end music
    Ref<AudioSource> GamePlayMusic; // gameplay music
    Ref<AudioSource> MusicSource;   // run-time: the source used as music now (one of the two)
    Ref<AudioSource> ButtonSound;
    Ref<AudioSource> PlayButtonSound;
    Ref<AudioSource> N_P_ButtonSound;
    Ref<AudioSource> LevelComplete_DS; // level-complete jingle
    Ref<AudioSource> LevelFail_DS;     // level-failed jingle
    Ref<AudioSource> PickupSound;
    Ref<Toggle> MusicToggle;
    Ref<Toggle> SoundToggle;
    Ref<Toggle> VibrationToggle;

    void awake() override;
    void start() override;
    void on_scene_loaded(Scene& scene) override;
    void on_destroy() override;

    void Play_Sound(SoundsLocation Soundss);
    // The same, by the cue's number (for bindings); other numbers do nothing
    void Play_Sound_number(int Soundss);
    void OnMusicSource(bool IsPlay);
    void SettingsPanel();
    void SettingsPanelOk();
    void MusicController();
    void SoundController();
    void VibrationController();
    void SetSoundsLevel(float SoundsLevel);
    void SetMusicLevel(float MusicLevel);
    void PlayVibration();
    void MusicBehaviour();
    void SoundBehaviour();
    void VibrationBehaviour();
    // The platform's scene-loaded notification arrives through on_scene_loaded; this one does nothing
    void OnSceneLoaded();

    // This object removed itself as a duplicate at creation
    bool is_duplicate() const { return duplicate_; }

    static void describe(TypeInfo<SoundsManager>& t);

private:
    void pick_music_source(const std::string& scene_name, bool stop_other);
    bool duplicate_ = false;
};

} // namespace th
