/*
 * Runs a SoundsManager against stored switches, settings widgets and scene loads, and reads the
 * outcome from the audio sources, the listener volume, the mixer, the store and the device's call
 * log. start_rig fills the store, builds the manager with its sources and widgets, and runs one
 * frame so that it starts. The tests then call its handlers directly or load another scene. The
 * instance pointer and the persistent object outlive a scene, which the last test depends on.
 */
#include "engine/audio/audio_system.h"

#include "tests/game/game_fixture.h"

namespace th::test {
namespace {

class SoundsManagerTest : public GameTest {
protected:
    // The base set-up comes first because world() is used right after it. Scene 0 is the one the
    // manager logs as "MainMenu", so the rig starts among the front-end music. A failed load is
    // fatal, and the test body is then not run.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(world().load_scene_now(0));
    }
    // A started manager in "MainMenu" with the given stored switches
    SoundRig start_rig(int music, int sound, int vibration) {
        // The switches have to be stored before the frame below, since the manager takes them over
        // while it starts.
        store().set_int("FirstTime", 1);
        store().set_int("Music", music);
        store().set_int("Sound", sound);
        store().set_int("Vibration", vibration);
        SoundRig r = build_sound_rig(world());
        frames(1);
        return r;
    }
};

TEST_F(SoundsManagerTest, StartPicksTheFrontEndMusicAndMirrorsTheSwitches) {
    // Sound differs from the other two switches, so a toggle that mirrors the wrong key is
    // noticed.
    SoundRig r = start_rig(1, 0, 1);
    EXPECT_TRUE(logs_.contains("Start Function   MainMenu"));
    EXPECT_EQ(r.manager->MusicSource.get(), r.menu_music);
    // Sound off is done with a listener volume of 0, which would silence the music too if its
    // source did not ignore the listener.
    EXPECT_TRUE(r.menu_music->ignore_listener_pause);
    EXPECT_TRUE(r.menu_music->ignore_listener_volume);
    EXPECT_TRUE(r.menu_music->is_playing());
    EXPECT_TRUE(r.music_toggle->is_on());
    EXPECT_FALSE(r.sound_toggle->is_on());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_TRUE(r.vibration_toggle->is_on());
    EXPECT_EQ(SoundsManager::instance.get(), r.manager);
    EXPECT_TRUE(world().is_persistent(*r.object));
}

TEST_F(SoundsManagerTest, CuesPlayTheirSourceAndSwitchTheMusic) {
    struct Case {
        int cue;
        const char* plays; // the source that starts, or "" for none
        bool music_paused; // after the cue, with music switched on and playing before it
    };
    // Cues 3 and 4 start a source and pause the music, cue 2 only pauses it, and 5 to 8 play over
    // it. The numbers 0, 1, 9, 10 and -1 start nothing and leave the music running, so a number
    // without a sound is harmless.
    const Case cases[] = {
        {0, "", false},           {1, "", false},       {2, "", true},        {3, "Complete", true},
        {4, "Fail", true},        {5, "Pickup", false}, {6, "Button", false}, {7, "PlayButton", false},
        {8, "NextButton", false}, {9, "", false},       {10, "", false},      {-1, "", false},
    };
    SoundRig r = start_rig(1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cue);
        // The case before may have left its source playing or the music paused, so both are reset
        // before the next cue.
        for (AudioSource* s : {r.button, r.play_button, r.next_button, r.complete, r.fail, r.pickup})
            s->stop();
        r.menu_music->play();
        r.manager->Play_Sound_number(c.cue);
        for (AudioSource* s : {r.button, r.play_button, r.next_button, r.complete, r.fail, r.pickup}) {
            // Comparing the name with the playing state checks both directions: the named source
            // must play and the others must stay quiet.
            EXPECT_EQ(s->is_playing(), s->object().name() == c.plays) << s->object().name();
        }
        EXPECT_EQ(r.menu_music->paused(), c.music_paused);
    }
}

TEST_F(SoundsManagerTest, MusicRequestsFollowTheMusicSwitch) {
    SoundRig r = start_rig(0, 1, 1);
    EXPECT_FALSE(r.music_toggle->is_on());
    r.manager->Play_Sound(SoundsLocation::MainMenu);
    // Either state counts as silence, not playing or playing but paused, so the check does not
    // depend on how the manager mutes the music.
    EXPECT_FALSE(r.menu_music->is_playing() && !r.menu_music->paused()) << "music off stays silent";
    // A stored value that is neither 0 nor 1 changes nothing, and a request on does not start music
    store().set_int("Music", 2);
    // Stopped first, so that only the two calls below could make it play again.
    r.menu_music->stop();
    r.manager->MusicBehaviour();
    r.manager->Play_Sound(SoundsLocation::Resume);
    EXPECT_FALSE(r.menu_music->is_playing());
}

TEST_F(SoundsManagerTest, SettingsSwitchesWriteTheStore) {
    SoundRig r = start_rig(1, 1, 1);
    // Setting the toggle without notification and then calling the handler makes it run once, at a
    // known moment, with the new value.
    r.music_toggle->set_is_on_without_notify(false);
    r.manager->MusicController();
    // The default of -1 keeps a key that was never written from passing as a stored 0.
    EXPECT_EQ(store().get_int("Music", -1), 0);
    EXPECT_TRUE(r.menu_music->paused());
    r.sound_toggle->set_is_on_without_notify(false);
    r.manager->SoundController();
    EXPECT_EQ(store().get_int("Sound", -1), 0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    r.sound_toggle->set_is_on_without_notify(true);
    r.manager->SoundController();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    // Forgets earlier device calls so that the counts below start from zero.
    dev().clear_calls();
    r.vibration_toggle->set_is_on_without_notify(true);
    r.manager->VibrationController();
    EXPECT_EQ(dev().count("vibrate"), 1) << "switching vibration on vibrates once";
    r.vibration_toggle->set_is_on_without_notify(false);
    r.manager->VibrationController();
    EXPECT_EQ(store().get_int("Vibration", -1), 0);
    r.manager->PlayVibration();
    // Still 1: neither switching vibration off nor asking for it while it is off reaches the
    // device.
    EXPECT_EQ(dev().count("vibrate"), 1);
}

// Two numbers travel separately: the argument goes to the mixer in decibels and the slider's own
// value goes to the store. Using -20 with 0.4 and -5 with 0.7 shows at once if they are swapped.
// The keys differ too, "BG_Sound" in the mixer against "G_Sound" in the store.
TEST_F(SoundsManagerTest, LevelSlidersSetTheMixerAndStoreTheSliderValue) {
    SoundRig r = start_rig(1, 1, 1);
    r.sounds_slider->set_value_without_notify(0.4f);
    r.manager->SetSoundsLevel(-20.0f);
    float db = 0.0f;
    ASSERT_TRUE(audio().mixer().get_float("BG_Sound", db));
    EXPECT_FLOAT_EQ(db, -20.0f);
    EXPECT_FLOAT_EQ(store().get_float("G_Sound", -1.0f), 0.4f);
    r.music_slider->set_value_without_notify(0.7f);
    r.manager->SetMusicLevel(-5.0f);
    ASSERT_TRUE(audio().mixer().get_float("Music", db));
    EXPECT_FLOAT_EQ(db, -5.0f);
    EXPECT_FLOAT_EQ(store().get_float("G_Music", -1.0f), 0.7f);
    r.manager->SettingsPanel();
    EXPECT_TRUE(r.settings->active_self());
    r.manager->SettingsPanelOk();
    EXPECT_FALSE(r.settings->active_self());
}

TEST_F(SoundsManagerTest, SceneLoadsSwitchTheMusicSourceAndASecondCopyRemovesItself) {
    SoundRig first = start_rig(1, 1, 1);
    // The rig survives this load because its object is persistent, and the same manager has to
    // move MusicSource to the gameplay music.
    world().load_scene(2);
    frames(1);
    EXPECT_TRUE(logs_.contains("Start Function   Gameplay"));
    EXPECT_EQ(first.manager->MusicSource.get(), first.game_music);
    EXPECT_FALSE(first.menu_music->is_playing()) << "the front-end music stops";
    // Started by hand, so that the return to scene 0 has a playing source to stop.
    first.game_music->play();
    world().load_scene(0);
    frames(1);
    // A second rig in scene 0 stands for coming back to a scene that holds its own manager; the
    // first instance must win.
    build_sound_rig(world(), "SoundManager2");
    frames(2);
    EXPECT_EQ(SoundsManager::instance.get(), first.manager);
    EXPECT_EQ(world().find("SoundManager2"), nullptr) << "the copy removed itself";
    EXPECT_EQ(first.manager->MusicSource.get(), first.menu_music);
    EXPECT_FALSE(first.game_music->is_playing());
}

} // namespace
} // namespace th::test
