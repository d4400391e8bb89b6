/*
 * Registers the audio components by name; both go in together, so finding the first makes a
 * repeated call do nothing.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"

namespace th {

void register_audio_types(TypeRegistry& r) {
    if (r.find("AudioSource")) return;
    r.add<AudioSource>("AudioSource");
    r.add<AudioListener>("AudioListener");
}

} // namespace th
