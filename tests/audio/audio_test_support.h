/*
 * Builds an AudioSystem around a null backend and makes it and a World current for the length of
 * one test. A test creates sources in that world, moves time on with run() or the system's
 * update(), and reads the outcome from the backend's voices. No sound device is involved, so time
 * passes only as far as the test steps it.
 */
#pragma once
// An audio system with a null backend installed as the current one, and a world to put sources in.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/core_types.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace th::test {

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        register_core_types(registry());
        register_audio_types(registry());
        auto owned = std::make_unique<NullAudioBackend>();
        // The raw pointer has to be taken before the move, because the system owns the backend
        // from the next line on. It is valid only while `system` lives.
        backend = owned.get();
        system = std::make_unique<AudioSystem>(std::move(owned));
        set_audio(system.get());
        set_current_world(&world);
    }
    // Runs before the members are destroyed, so nothing can reach the world or the system through
    // the current pointers while they go away.
    void TearDown() override {
        set_current_world(nullptr);
        set_audio(nullptr);
    }

    AudioSource* source(const std::string& name, const std::string& clip, bool play_on_awake = false) {
        SceneObject* o = world.create_object(name);
        auto* s = o->add_component<AudioSource>();
        s->play_on_awake = play_on_awake;
        s->set_clip(clip);
        return s;
    }
    // Frames of 1/60 s until `seconds` have passed
    void run(float seconds) {
        // Rounds to the nearest whole frame: 0.5 s gives 30 frames, and anything under half a
        // frame gives none.
        int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i)
            system->update(1.0f / 60.0f);
    }
    // Null for no voice and also for several, so a test using it checks the voice count at the
    // same time.
    const NullAudioBackend::Voice* only_voice() const {
        return backend->voices().size() == 1 ? &backend->voices().begin()->second : nullptr;
    }

    World world;
    NullAudioBackend* backend = nullptr;
    std::unique_ptr<AudioSystem> system;
};

} // namespace th::test
