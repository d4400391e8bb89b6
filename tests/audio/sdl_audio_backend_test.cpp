// The SDL_mixer backend with the dummy driver: it opens, plays a clip to its end, follows gains, and falls
// back to the dummy driver (saying so once) when the asked-for driver cannot open.
#include <cstdlib>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/audio/sdl/sdl_audio_backend.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace th::test {
namespace {

class SdlAudio : public ::testing::Test {
protected:
    // Set again before each test, overwriting the old value, because one test below changes the
    // variable for the whole process.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlAudio, OpensWithTheDummyDriverAndPlaysAClipToItsEnd) {
    // The capture must exist before the backend is constructed, since the driver is opened, and a
    // fallback logged, during construction.
    log::Capture log;
    SdlAudioBackend backend;
    ASSERT_TRUE(backend.is_open());
    EXPECT_EQ(backend.driver(), "dummy");
    EXPECT_FALSE(backend.audible_output());
    EXPECT_FALSE(log.contains("audio: no sound device; running silent")) << "the dummy driver was asked for";

    const AudioClip* clip = audio_clips().get("tick");
    ASSERT_NE(clip, nullptr);
    VoiceId v = backend.play(*clip, {0.5f, false, false, 1.0f});
    ASSERT_NE(v, kNoVoice);
    EXPECT_TRUE(backend.voice_active(v));
    // Voice volumes run from 0 to 128, so a gain of 0.5 reads as 64. Muting reads as 0 without
    // ending the voice, and the next gain set after unmuting applies as usual.
    EXPECT_EQ(backend.voice_volume(v), 64);
    backend.set_muted(true);
    EXPECT_EQ(backend.voice_volume(v), 0);
    backend.set_muted(false);
    backend.set_gain(v, 2.0f);
    EXPECT_EQ(backend.voice_volume(v), 128) << "gains above 1 are kept at full volume";

    // The dummy device consumes audio in real time
    for (int i = 0; i < 100 && backend.voice_active(v); ++i)
        SDL_Delay(10);
    backend.update(0.0f);
    EXPECT_FALSE(backend.voice_active(v));
}

TEST_F(SdlAudio, LoopsPausesAndStops) {
    SdlAudioBackend backend;
    ASSERT_TRUE(backend.is_open());
    const AudioClip* hum = audio_clips().get("engine");
    // The voice starts looping and paused, and the next call lets it run. After 50 ms of real time
    // it must still be active, and stop() must then end it at once.
    VoiceId v = backend.play(*hum, {1.0f, true, true, 1.0f});
    ASSERT_NE(v, kNoVoice);
    backend.set_paused(v, false);
    SDL_Delay(50);
    EXPECT_TRUE(backend.voice_active(v));
    backend.stop(v);
    EXPECT_FALSE(backend.voice_active(v));
}

// Runs the same kind of source as the null backend tests through the real backend, to show that
// listener volume, mixer groups and the end of a clip reach the device's voices.
TEST_F(SdlAudio, TheAudioSystemDrivesItsVoices) {
    register_audio_types(registry());
    World world;
    AudioSystem system(std::make_unique<SdlAudioBackend>());
    set_audio(&system);
    // The cast is valid because the system was built around an SdlAudioBackend just above. The
    // system keeps ownership.
    auto& backend = static_cast<SdlAudioBackend&>(system.backend());
    ASSERT_TRUE(backend.is_open());

    auto* effect = world.create_object("ButtonSound")->add_component<AudioSource>();
    effect->play_on_awake = false;
    effect->set_clip("play");
    effect->play();
    VoiceId v = effect->voice();
    ASSERT_NE(v, kNoVoice);
    EXPECT_EQ(backend.voice_volume(v), 128);
    system.set_listener_volume(0.25f);
    // 0.25 * 128 = 32. No update comes before this check, so a listener change has to reach voices
    // already playing right away.
    EXPECT_EQ(backend.voice_volume(v), 32);
    system.mixer().set_float("BG_Sound", -80.0f);
    // The group is assigned while the voice plays, and the update with a zero step applies it:
    // BG_Sound at -80 dB counts as silence, so the volume falls to 0.
    effect->output_group = "BG_Sound";
    system.update(0.0f);
    EXPECT_EQ(backend.voice_volume(v), 0);

    // Frame updates in step with real time: the model and the device both finish the clip
    for (int i = 0; i < 100 && effect->is_playing(); ++i) {
        SDL_Delay(10);
        system.update(0.01f);
    }
    EXPECT_FALSE(effect->is_playing());
    EXPECT_FALSE(backend.voice_active(v));
    // The system is a local of this test, so the current pointer is cleared before it goes out of
    // scope.
    set_audio(nullptr);
}

TEST_F(SdlAudio, AnUnusableDriverFallsBackToDummyAndSaysSoOnce) {
    // Replaces the dummy driver chosen in SetUp() with a name SDL can't open. The backend must
    // still report itself open and accept clips, so callers need no special path for a machine
    // without sound.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    log::Capture log;
    SdlAudioBackend backend;
    EXPECT_TRUE(backend.is_open());
    EXPECT_EQ(backend.driver(), "dummy");
    EXPECT_EQ(log.count("audio: no sound device; running silent"), 1);
    const AudioClip* clip = audio_clips().get("button");
    EXPECT_NE(backend.play(*clip, {}), kNoVoice);
}

} // namespace
} // namespace th::test
