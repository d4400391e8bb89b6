/*
 * Forwards the static listener calls to whatever audio() returns, which holds the volume and the
 * pause switch, so component instances carry no state.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"

namespace th {

float AudioListener::volume() {
    return audio().listener_volume();
}
void AudioListener::set_volume(float volume) {
    audio().set_listener_volume(volume);
}
bool AudioListener::pause() {
    return audio().listener_paused();
}
void AudioListener::set_pause(bool paused) {
    audio().set_listener_paused(paused);
}

void AudioListener::describe(TypeInfo<AudioListener>&) {}

} // namespace th
