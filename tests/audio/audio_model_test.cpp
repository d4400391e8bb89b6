// The audio model over the null backend: listener volume and pause, ignore flags, mixer groups, and
// playback that runs on frame time and ends by itself.
#include <cmath>

#include "engine/log/log.h"

#include "tests/audio/audio_test_support.h"

namespace th::test {
namespace {

using AudioModel = AudioFixture;

// One row sets the listener and the source's two ignore flags, then gives what the voice must
// show. Expected gains assume the source volume of 0.8 that the test sets, so half listener volume
// gives 0.5 * 0.8 = 0.4.
struct ListenerCase {
    const char* label;
    float listener_volume;
    bool listener_pause;
    bool ignore_volume;
    bool ignore_pause;
    float expected_gain;
    bool expected_paused;
};

// Each row gets its own source and runs through the whole path: listener state, play, one update,
// then the voice as the backend holds it. The gain and the pause are checked apart, because a
// paused listener leaves the gain at 0.8.
TEST_F(AudioModel, ListenerVolumeAndPauseWithIgnoreFlags) {
    const ListenerCase cases[] = {
        {"defaults", 1.0f, false, false, false, 0.8f, false},
        {"sound switched off: silent", 0.0f, false, false, false, 0.0f, false},
        {"sound off, music ignores the listener volume", 0.0f, false, true, false, 0.8f, false},
        {"half listener volume", 0.5f, false, false, false, 0.4f, false},
        {"listener paused", 1.0f, true, false, false, 0.8f, true},
        {"listener paused, source ignores the pause", 1.0f, true, false, true, 0.8f, false},
        {"music source ignores both", 0.0f, true, true, true, 0.8f, false},
        {"volume above 1 is kept at 1", 3.0f, false, false, false, 0.8f, false},
    };
    for (const auto& c : cases) {
        AudioSource* s = source(c.label, "engine");
        s->volume = 0.8f;
        s->loop = true;
        s->ignore_listener_volume = c.ignore_volume;
        s->ignore_listener_pause = c.ignore_pause;
        AudioListener::set_volume(c.listener_volume);
        AudioListener::set_pause(c.listener_pause);
        s->play();
        // A single step of 0.1 s is enough to tell the cases apart: the source's time reads 0.1
        // when it runs and stays at 0 when the listener's pause applies to it.
        system->update(0.1f);
        const NullAudioBackend::Voice* v = only_voice();
        ASSERT_NE(v, nullptr) << c.label;
        EXPECT_NEAR(v->gain, c.expected_gain, 1e-5f) << c.label;
        EXPECT_EQ(v->paused, c.expected_paused) << c.label;
        EXPECT_NEAR(s->time(), c.expected_paused ? 0.0f : 0.1f, 1e-5f) << c.label;
        EXPECT_EQ(system->is_audible(*s), c.expected_gain > 0 && !c.expected_paused) << c.label;
        EXPECT_TRUE(s->is_playing()) << c.label << ": a listener pause still counts as playing";
        // The voice has to be gone before the next row starts its own, since only_voice() returns
        // null as soon as there are two. Removal takes effect in end_frame(), so both calls are
        // needed.
        world.destroy(&s->object());
        world.end_frame(0);
        EXPECT_TRUE(backend->voices().empty()) << c.label << ": removing the object stops its voice";
    }
}

// Both sources start under the default listener, and only then does the listener change, so the
// result can't come from values read at play time. The music has both ignore flags set and serves
// as the control.
TEST_F(AudioModel, ChangingTheListenerReachesVoicesAlreadyPlaying) {
    AudioSource* effect = source("ButtonSound", "engine");
    effect->loop = true;
    AudioSource* music = source("MainMenuMusic", "music_menu");
    music->loop = true;
    music->ignore_listener_volume = true;
    music->ignore_listener_pause = true;
    effect->play();
    music->play();
    AudioListener::set_volume(0.0f);
    AudioListener::set_pause(true);
    // 0.5 s is 30 frames of 1/60 s. The music's time moves on by that much while the effect's time
    // stands still.
    run(0.5f);
    EXPECT_FALSE(system->is_audible(*effect));
    EXPECT_TRUE(system->is_audible(*music));
    EXPECT_NEAR(effect->time(), 0.0f, 1e-5f);
    EXPECT_NEAR(music->time(), 0.5f, 1e-3f);
    AudioListener::set_pause(false);
    AudioListener::set_volume(1.0f);
    // No update runs between restoring the listener and this check, so is_audible() has to reflect
    // the current listener state and not that of the last frame.
    EXPECT_TRUE(system->is_audible(*effect));
}

// The expected gain is 10^(dB / 20), with -80 dB and below counted as silence. For example -20 dB
// gives 10^-1 = 0.1, and -6.0206 dB gives about 0.5.
struct MixerCase {
    const char* label;
    const char* group;
    float bg_db;
    float music_db;
    float expected_gain;
};

TEST_F(AudioModel, MixerParametersScaleTheirGroupsInDecibels) {
    const MixerCase cases[] = {
        {"music at 0 dB", "Music", 0.0f, 0.0f, 1.0f},
        {"music at -6 dB", "Music", 0.0f, -6.0206f, 0.5f},
        {"music at -20 dB", "Music", 0.0f, -20.0f, 0.1f},
        {"music at -80 dB is silent", "Music", 0.0f, -80.0f, 0.0f},
        {"music below -80 dB is silent", "Music", 0.0f, -300.0f, 0.0f},
        {"effects follow BG_Sound only", "BG_Sound", -20.0f, -80.0f, 0.1f},
        {"no group: neither parameter", "", -80.0f, -80.0f, 1.0f},
    };
    AudioSource* s = source("Source", "engine");
    s->loop = true;
    // One looping source serves all rows. Calling play() while it already plays must replace its
    // voice and not add a second one, or only_voice() would be null from the second row on.
    for (const auto& c : cases) {
        s->output_group = c.group;
        ASSERT_TRUE(system->mixer().set_float("BG_Sound", c.bg_db));
        ASSERT_TRUE(system->mixer().set_float("Music", c.music_db));
        s->play();
        // A step of zero seconds brings the voice's gain up to date without moving the playback
        // time.
        system->update(0.0f);
        ASSERT_NE(only_voice(), nullptr);
        EXPECT_NEAR(only_voice()->gain, c.expected_gain, 1e-4f) << c.label;
        EXPECT_NEAR(system->effective_gain(*s), c.expected_gain, 1e-4f) << c.label;
    }
    float db = 0;
    EXPECT_TRUE(system->mixer().get_float("Music", db));
    EXPECT_FLOAT_EQ(db, -80.0f) << "values below -80 are kept at -80";

    // A name the mixer doesn't expose makes both calls return false, and the refusal is logged
    // with the name.
    log::Capture log;
    EXPECT_FALSE(system->mixer().set_float("Master", -10.0f));
    EXPECT_FALSE(system->mixer().get_float("Master", db));
    EXPECT_TRUE(log.contains("audio: mixer: no exposed parameter 'Master'"));
}

TEST_F(AudioModel, AClipEndsByItselfAndALoopDoesNot) {
    AudioSource* tick = source("timer", "tick");
    AudioSource* hum = source("truck", "engine");
    hum->loop = true;
    tick->play();
    hum->play();
    // The tick is started first and the hum second, so the tick's voice id is taken as two below
    // the started count. Swapping the two play() calls, or starting another source in between,
    // would make this point at a different voice.
    VoiceId tick_voice = backend->started_count() - 2;
    float tick_length = audio_clips().get("tick")->length();
    ASSERT_GT(tick_length, 0.0f);
    run(0.5f * tick_length);
    EXPECT_TRUE(tick->is_playing());
    ASSERT_NE(backend->voice(tick_voice), nullptr);
    // Together with the half length already run, this goes to 1.5 clip lengths plus 0.1 s, well
    // past the end. The finished voice must also be gone from the backend, not just reported as
    // stopped.
    run(tick_length + 0.1f);
    EXPECT_FALSE(tick->is_playing());
    EXPECT_EQ(backend->voice(tick_voice), nullptr);
    run(3.0f);
    EXPECT_TRUE(hum->is_playing());
    // A looping source reports its position within the clip, so its time must stay below the clip
    // length however long it has been running.
    EXPECT_LT(hum->time(), audio_clips().get("engine")->length());
    EXPECT_EQ(system->playing_sources(), 1u);
}

TEST_F(AudioModel, PauseStopOneShotsAndTheSourceSwitchingOff) {
    AudioSource* music = source("GamePlayMusic", "music_gameplay");
    music->loop = true;
    music->play();
    // The three runs are 1.0 s playing, 1.0 s paused and 0.5 s playing, so the source's time must
    // come to 1.5 s and not 2.5 s.
    run(1.0f);
    music->pause();
    EXPECT_FALSE(music->is_playing());
    EXPECT_TRUE(only_voice()->paused);
    run(1.0f);
    music->unpause();
    run(0.5f);
    EXPECT_NEAR(music->time(), 1.5f, 1e-3f) << "paused time does not count";
    // Asking a paused source to play resumes it; asking a playing one restarts it
    music->pause();
    music->play();
    EXPECT_TRUE(music->is_playing());
    EXPECT_NEAR(music->time(), 1.5f, 1e-3f);
    EXPECT_FALSE(only_voice()->paused);

    // One-shots play over the clip and end on their own
    music->play_one_shot("cannon", 0.5f);
    EXPECT_EQ(backend->voices().size(), 2u);
    // The one-shot is the newest voice, and this takes the last entry of the backend's voices to
    // reach it. Its gain is the 0.5 passed to the call, as the source's own volume is still at its
    // default.
    EXPECT_NEAR(std::prev(backend->voices().end())->second.gain, 0.5f, 1e-5f);
    // The extra 0.1 s carries the run past the cannon's end. The one voice left is the looping
    // music, which the one-shot must not have disturbed.
    run(audio_clips().get("cannon")->length() + 0.1f);
    EXPECT_EQ(backend->voices().size(), 1u);

    // Deactivating the object stops it; play_on_awake starts it again on activation
    music->play_on_awake = true;
    music->object().set_active(false);
    EXPECT_FALSE(music->is_playing());
    EXPECT_TRUE(backend->voices().empty());
    log::Capture log;
    // Playing while the object is inactive is refused with a log line and must not be remembered:
    // the later start comes from play_on_awake, at time 0.
    music->play();
    EXPECT_TRUE(log.contains("audio: object 'GamePlayMusic': cannot play while the audio source or its object is off"));
    music->object().set_active(true);
    EXPECT_TRUE(music->is_playing());
    EXPECT_NEAR(music->time(), 0.0f, 1e-5f);
    music->stop();
    EXPECT_FALSE(music->is_playing());
    EXPECT_TRUE(backend->voices().empty());
}

TEST_F(AudioModel, MutingSilencesEverythingWithoutStoppingIt) {
    AudioSource* s = source("Music", "music_menu");
    s->loop = true;
    s->play();
    system->set_muted(true);
    EXPECT_TRUE(backend->muted());
    EXPECT_TRUE(s->is_playing());
    EXPECT_FALSE(system->is_audible(*s));
    // The source's own mute is set before the system's is lifted, so the source has to stay
    // inaudible for a second, separate reason.
    s->mute = true;
    system->set_muted(false);
    EXPECT_FALSE(system->is_audible(*s)) << "the source's own mute";
    system->update(0.0f);
    EXPECT_EQ(only_voice()->gain, 0.0f);
}

// The capture opens after the clip name was set, so the count covers the two play() calls alone.
// Both fail, yet only one line may appear, which keeps a repeated sound from flooding the log.
TEST_F(AudioModel, UnknownClipsAreReportedOnce) {
    AudioSource* s = source("Odd", "no_such_clip");
    log::Capture log;
    s->play();
    s->play();
    EXPECT_EQ(log.count("audio: no clip named 'no_such_clip'"), 1);
    EXPECT_FALSE(s->is_playing());
}

} // namespace
} // namespace th::test
