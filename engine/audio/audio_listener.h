#pragma once
// The global listener: one volume and one pause switch over every source (sources can opt out of either).
// The component marks the camera that hears (scenes carry it); its volume and pause are global, as the
// game expects: AudioListener::set_volume(0) silences every effect wherever it is called from.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class AudioListener : public Behaviour {
public:
    static float volume();
    static void set_volume(float volume); // kept within 0..1
    static bool pause();
    static void set_pause(bool paused);

    static void describe(TypeInfo<AudioListener>& t);
};

} // namespace th
