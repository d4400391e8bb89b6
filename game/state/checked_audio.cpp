/*
 * Volume and pause go straight to the static AudioListener, so they apply globally and need no
 * asking component. Play and stop find the source through component<AudioSource>, which stays
 * silent on a null object and writes a miss line when the source is absent.
 */
#include "game/state/checked_audio.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

#include "game/state/checked_objects.h"

namespace th::checked {

void set_listener_volume(float volume) {
    AudioListener::set_volume(volume);
}
void set_listener_paused(bool paused) {
    AudioListener::set_pause(paused);
}
bool listener_paused() {
    return AudioListener::pause();
}
float listener_volume() {
    return AudioListener::volume();
}

void play_audio(const Component& who, SceneObject* object) {
    if (auto* s = component<AudioSource>(who, object)) s->play();
}

void stop_audio(const Component& who, SceneObject* object) {
    if (auto* s = component<AudioSource>(who, object)) s->stop();
}

} // namespace th::checked
