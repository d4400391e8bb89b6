#pragma once
// Checked audio operations: the global listener and the audio source on an object (miss lines as in
// checked_report.h). A null object counts as already reported; a missing source is reported.
#include "engine/core/scene_object.h"

#include "game/state/checked_report.h"

namespace th::checked {

void set_listener_volume(float volume);
void set_listener_paused(bool paused);
bool listener_paused();
float listener_volume();
// The audio source on the object: play from the start, or stop
void play_audio(const Component& who, SceneObject* object);
void stop_audio(const Component& who, SceneObject* object);

} // namespace th::checked
