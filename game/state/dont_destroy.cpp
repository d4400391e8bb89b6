/*
 * Keeps a single music object alive across scene changes and picks its clip by scene name. The
 * first instance to start claims the static reference and later ones destroy their own object.
 * Each scene load then fetches the audio source again, applies the "Music" preference and starts
 * the clip for that scene.
 */
#include "game/state/dont_destroy.h"

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/runtime/engine.h"

#include "game/state/checked_objects.h"

namespace th {

Ref<DontDestroy> DontDestroy::instance;

void DontDestroy::describe(TypeInfo<DontDestroy>& t) {
    t.field("MainMenuClip", &DontDestroy::MainMenuClip);
    t.field("GamePlayClip", &DontDestroy::GamePlayClip);
    t.field("PlayBtnSound", &DontDestroy::PlayBtnSound);
}

void DontDestroy::start() {
    audioSource = Ref<AudioSource>(object().get_component<AudioSource>());
    world().dont_destroy_on_load(&object());
    if (!instance) {
        instance = Ref<DontDestroy>(this);
    } else if (instance.get() != this) {
        duplicate_ = true;
        world().destroy(&object());
        return;
    }
    if (world().active_scene().name() == "MainMenu") {
        if (AudioSource* s = checked::component<AudioSource>(*this, &object())) s->set_clip(MainMenuClip);
    }
}

void DontDestroy::on_scene_loaded(Scene& scene) {
    // A duplicate awaiting destruction, or an instance whose start has not run, must not touch the
    // music.
    if (duplicate_ || !started()) return;
    AudioSource* s = checked::component<AudioSource>(*this, &object());
    audioSource = Ref<AudioSource>(s);
    if (!s) return;
    int music = prefs().get_int("Music", 0);
    // Any value other than 0 or 1 leaves the volume alone. With 0 the scene clip below still
    // plays, but at volume 0.
    if (music == 1) {
        s->volume = 1.0f;
        s->play();
    } else if (music == 0) {
        s->volume = 0.0f;
    }
    if (scene.name() == "MainMenu") {
        s->set_clip(MainMenuClip);
        s->play();
    } else if (scene.name() == "Gameplay") {
        s->set_clip(GamePlayClip);
        s->play();
    }
}

void DontDestroy::on_destroy() {
    // A duplicate being destroyed must not clear the reference held by the surviving instance.
    if (instance.get() == this) instance.reset();
}

} // namespace th
