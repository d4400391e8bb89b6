/*
 * Plays the music and effect sounds and ties the music, sound and vibration switches to the
 * preference store. awake settles which single instance survives scene changes, start chooses the
 * track and applies the stored switches, and on_scene_loaded chooses again for later scenes.
 * MusicSource is the shared state: it refers to the current track, and the music methods play or
 * pause whatever it holds. The Behaviour methods carry a stored switch to the sound and its
 * toggle, while the Controller methods carry the toggle back to the store.
 */
#include "game/state/sounds_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

#include "game/state/checked_objects.h"

namespace th {

Ref<SoundsManager> SoundsManager::instance;

namespace {
// Null is accepted, so the result of a checked lookup can be passed straight in and a missing
// source costs only its sound.
void play(AudioSource* s) {
    if (s) s->play();
}
void pause(AudioSource* s) {
    if (s) s->pause();
}
} // namespace

void SoundsManager::describe(TypeInfo<SoundsManager>& t) {
    t.field("Settings", &SoundsManager::Settings);
    t.field("SoundsSlider", &SoundsManager::SoundsSlider);
    t.field("MusicSlider", &SoundsManager::MusicSlider);
    t.field("MainMenuMusic", &SoundsManager::MainMenuMusic);
    t.field("GamePlayMusic", &SoundsManager::GamePlayMusic);
    t.field("MusicSource", &SoundsManager::MusicSource);
    t.field("ButtonSound", &SoundsManager::ButtonSound);
    t.field("PlayButtonSound", &SoundsManager::PlayButtonSound);
    t.field("N_P_ButtonSound", &SoundsManager::N_P_ButtonSound);
    t.field("LevelComplete_DS", &SoundsManager::LevelComplete_DS);
    t.field("LevelFail_DS", &SoundsManager::LevelFail_DS);
    t.field("PickupSound", &SoundsManager::PickupSound);
    t.field("MusicToggle", &SoundsManager::MusicToggle);
    t.field("SoundToggle", &SoundsManager::SoundToggle);
    t.field("VibrationToggle", &SoundsManager::VibrationToggle);

    // Content calling "Play_Sound" by name reaches the integer form, which checks the range before
    // casting to the enum.
    t.method("Play_Sound", &SoundsManager::Play_Sound_number);
    t.method("OnMusicSource", &SoundsManager::OnMusicSource);
    t.method("SettingsPanel", &SoundsManager::SettingsPanel);
    t.method("SettingsPanelOk", &SoundsManager::SettingsPanelOk);
    t.method("MusicController", &SoundsManager::MusicController);
    t.method("SoundController", &SoundsManager::SoundController);
    t.method("VibrationController", &SoundsManager::VibrationController);
    t.method("SetSoundsLevel", &SoundsManager::SetSoundsLevel);
    t.method("SetMusicLevel", &SoundsManager::SetMusicLevel);
    t.method("PlayVibration", &SoundsManager::PlayVibration);
    t.method("MusicBehaviour", &SoundsManager::MusicBehaviour);
    t.method("SoundBehaviour", &SoundsManager::SoundBehaviour);
    t.method("VibrationBehaviour", &SoundsManager::VibrationBehaviour);
    t.method("OnSceneLoaded", &SoundsManager::OnSceneLoaded);
}

void SoundsManager::awake() {
    world().dont_destroy_on_load(&object());
    if (instance && instance.get() != this) {
        // The flag keeps start and on_scene_loaded from acting on this copy if they still run
        // before it is gone.
        duplicate_ = true;
        world().destroy(&object());
        return;
    }
    instance = Ref<SoundsManager>(this);
}

void SoundsManager::on_destroy() {
    // A duplicate being destroyed must not clear the reference to the survivor.
    if (instance.get() == this) instance.reset();
}

// Points MusicSource at the scene's track without starting it; playing is left to the methods that
// read the "Music" switch or the toggle. Going from "MainMenu" to "Gameplay" with stop_other set
// selects GamePlayMusic and stops MainMenuMusic. A scene with another name keeps the current
// track.
void SoundsManager::pick_music_source(const std::string& scene_name, bool stop_other) {
    if (scene_name == "MainMenu" || scene_name == "Selection") {
        MusicSource = MainMenuMusic;
        if (stop_other && GamePlayMusic) GamePlayMusic->stop();
    } else if (scene_name == "Gameplay") {
        MusicSource = GamePlayMusic;
        if (stop_other && MainMenuMusic) MainMenuMusic->stop();
    }
    if (AudioSource* m = MusicSource.get()) {
        // The sound switch works by setting the listener volume to 0 or 1. Ignoring that volume
        // keeps music independent of the switch, and ignoring the listener pause keeps it playing
        // while other audio is held.
        m->ignore_listener_pause = true;
        m->ignore_listener_volume = true;
    } else {
        checked::report_missing(*this, checked::field(*this, &SoundsManager::MusicSource).text());
    }
}

void SoundsManager::start() {
    if (duplicate_) return;
    const std::string& scene = world().active_scene().name();
    log::debug("Start Function   " + scene);
    // The track has to be chosen first, because MusicBehaviour below plays or pauses MusicSource.
    pick_music_source(scene, false);
    PreferenceStore& store = prefs();
    // A missing switch reads 0, which means off, so the defaults must be stored before the three
    // Behaviour calls. On a first run they then read 1, and music and sound start switched on.
    if (store.get_int("FirstTime", 0) == 0) {
        // One commit, so "FirstTime" is never stored without the switches it stands for
        PreferenceBatch batch(store);
        store.set_int("Music", 1);
        store.set_int("Sound", 1);
        store.set_int("Vibration", 1);
        store.set_int("FirstTime", 1);
    }
    MusicBehaviour();
    SoundBehaviour();
    VibrationBehaviour();
}

void SoundsManager::on_scene_loaded(Scene& scene) {
    // The first scene is handled by the start sequence; a duplicate takes no part
    if (duplicate_ || !started()) return;
    log::debug("Start Function   " + scene.name());
    pick_music_source(scene.name(), true);
}

void SoundsManager::OnSceneLoaded() {}

// Music cases go through OnMusicSource and so respect the "Music" switch. The level-end cases
// start their effect and pause the music, which stays paused until something plays it again, such
// as Resume. No case reads "Sound", since that switch acts through the listener volume.
void SoundsManager::Play_Sound(SoundsLocation Soundss) {
    switch (Soundss) {
    case SoundsLocation::MainMenu:
    case SoundsLocation::GamePlayMusic:
    case SoundsLocation::Resume: OnMusicSource(true); break;
    case SoundsLocation::Pause: OnMusicSource(false); break;
    case SoundsLocation::LevelComplete:
        play(checked::ref(*this, &SoundsManager::LevelComplete_DS));
        OnMusicSource(false);
        break;
    case SoundsLocation::LevelFail:
        play(checked::ref(*this, &SoundsManager::LevelFail_DS));
        OnMusicSource(false);
        break;
    case SoundsLocation::pickup: play(checked::ref(*this, &SoundsManager::PickupSound)); break;
    case SoundsLocation::ButtonSound: play(checked::ref(*this, &SoundsManager::ButtonSound)); break;
    case SoundsLocation::PlayBtnSoun: play(checked::ref(*this, &SoundsManager::PlayButtonSound)); break;
    case SoundsLocation::N_P_BtnSoun: play(checked::ref(*this, &SoundsManager::N_P_ButtonSound)); break;
    }
}

void SoundsManager::Play_Sound_number(int Soundss) {
    // Numbers outside the range are dropped before the cast; the bounds have to move if the enum
    // grows.
    if (Soundss < 0 || Soundss > 9) return;
    Play_Sound(static_cast<SoundsLocation>(Soundss));
}

void SoundsManager::OnMusicSource(bool IsPlay) {
    int music = prefs().get_int("Music", 0);
    AudioSource* m = MusicSource.get();
    if (music == 1 && IsPlay) {
        play(m);
    } else if (!IsPlay) {
        pause(m);
    }
    // Catches a play request with music switched off: with "Music" 0 and IsPlay true neither
    // branch above runs, and the track is paused here.
    if (music == 0) pause(m);
}

void SoundsManager::MusicBehaviour() {
    int music = prefs().get_int("Music", 0);
    if (music == 1) {
        play(checked::ref(*this, &SoundsManager::MusicSource));
        // Setting the toggle without notifying keeps a handler bound to it, such as
        // MusicController, from writing the value just read back to the store.
        if (Toggle* t = MusicToggle.get()) t->set_is_on_without_notify(true);
    } else if (music == 0) {
        pause(checked::ref(*this, &SoundsManager::MusicSource));
        if (Toggle* t = MusicToggle.get()) t->set_is_on_without_notify(false);
    }
}

// Applies the stored switch to the global listener volume, so it covers every source that does not
// ignore that volume.
void SoundsManager::SoundBehaviour() {
    int sound = prefs().get_int("Sound", 0);
    if (sound == 1) {
        AudioListener::set_volume(1.0f);
        if (Toggle* t = SoundToggle.get()) t->set_is_on_without_notify(true);
    } else if (sound == 0) {
        AudioListener::set_volume(0.0f);
        if (Toggle* t = SoundToggle.get()) t->set_is_on_without_notify(false);
    }
}

void SoundsManager::VibrationBehaviour() {
    int vibration = prefs().get_int("Vibration", 0);
    if (vibration == 1) {
        // A notifying change could reach VibrationController, which would vibrate the device
        // merely because the stored setting was loaded.
        if (Toggle* t = VibrationToggle.get()) t->set_is_on_without_notify(true);
    } else if (vibration == 0) {
        if (Toggle* t = VibrationToggle.get()) t->set_is_on_without_notify(false);
    }
}

// Takes the toggle's present state as the new setting instead of flipping the stored one, so the
// two agree afterwards. Without a toggle neither the store nor the music changes.
void SoundsManager::MusicController() {
    Toggle* t = checked::ref(*this, &SoundsManager::MusicToggle);
    if (!t) return;
    if (t->is_on()) {
        prefs().set_int("Music", 1);
        play(MusicSource.get());
    } else {
        prefs().set_int("Music", 0);
        pause(MusicSource.get());
    }
}

void SoundsManager::SoundController() {
    Toggle* t = checked::ref(*this, &SoundsManager::SoundToggle);
    if (!t) return;
    if (t->is_on()) {
        AudioListener::set_volume(1.0f);
        prefs().set_int("Sound", 1);
    } else {
        AudioListener::set_volume(0.0f);
        prefs().set_int("Sound", 0);
    }
}

void SoundsManager::VibrationController() {
    Toggle* t = checked::ref(*this, &SoundsManager::VibrationToggle);
    if (!t) return;
    if (t->is_on()) {
        // Vibrates directly because the store still holds the old value at this point, and
        // PlayVibration would do nothing while that is 0.
        device().vibrate();
        prefs().set_int("Vibration", 1);
    } else {
        prefs().set_int("Vibration", 0);
    }
}

// The mixer takes the argument, but the stored value comes from the slider. Without a slider the
// level still applies and is not saved.
void SoundsManager::SetSoundsLevel(float SoundsLevel) {
    audio().mixer().set_float("BG_Sound", SoundsLevel);
    if (Slider* s = checked::ref(*this, &SoundsManager::SoundsSlider)) prefs().set_float("G_Sound", s->value());
}

void SoundsManager::SetMusicLevel(float MusicLevel) {
    audio().mixer().set_float("Music", MusicLevel);
    if (Slider* s = checked::ref(*this, &SoundsManager::MusicSlider)) prefs().set_float("G_Music", s->value());
}

void SoundsManager::SettingsPanel() {
    checked::set_active(*this, &SoundsManager::Settings, true);
}

void SoundsManager::SettingsPanelOk() {
    checked::set_active(*this, &SoundsManager::Settings, false);
}

void SoundsManager::PlayVibration() {
    // A switch that was never stored reads 0, so there is no vibration before start has written
    // the defaults.
    if (prefs().get_int("Vibration", 0) == 1) device().vibrate();
}

} // namespace th
