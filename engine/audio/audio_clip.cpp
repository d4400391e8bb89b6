/*
 * Keeps sound clips by name and encodes a clip as a mono 16-bit WAV in memory. get() looks in the
 * cache first, then asks the synthesiser, and passes a new clip to add(), which takes ownership
 * and returns a plain pointer. Repeated requests therefore share one clip.
 */
#include "engine/audio/audio_clip.h"

#include "engine/audio/synth.h"
#include "engine/log/log.h"

namespace th {
namespace {
// Little-endian writer into a buffer sized up front
struct ByteWriter {
    std::vector<uint8_t>& out;
    size_t at = 0;
    void u16(uint16_t v) {
        out[at++] = static_cast<uint8_t>(v & 0xff);
        out[at++] = static_cast<uint8_t>((v >> 8) & 0xff);
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v & 0xffff));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void tag(const char* t) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<uint8_t>(t[i]);
    }
};
} // namespace

std::vector<uint8_t> encode_wav(const AudioClip& clip) {
    auto data_bytes = static_cast<uint32_t>(clip.samples.size() * 2);
    auto rate = static_cast<uint32_t>(clip.sample_rate);
    std::vector<uint8_t> out(44 + static_cast<size_t>(data_bytes));
    ByteWriter w{out};
    w.tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 3 samples give 6 data bytes, a buffer of 50
    // and a value of 42 here.
    w.u32(36 + data_bytes);
    w.tag("WAVE");
    w.tag("fmt ");
    w.u32(16);
    w.u16(1); // PCM
    w.u16(1); // mono
    w.u32(rate);
    w.u32(rate * 2); // bytes per second
    w.u16(2);        // block align
    w.u16(16);       // bits per sample
    w.tag("data");
    w.u32(data_bytes);
    for (int16_t s : clip.samples)
        w.u16(static_cast<uint16_t>(s));
    return out;
}

const AudioClip* ClipLibrary::get(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    AudioClip clip;
    if (!synth::synthesise(name, clip)) {
        // The insert succeeds once per name, so a missing clip requested every frame is logged a
        // single time.
        if (reported_.insert(name).second) log::debug("audio", "no clip named '" + name + "'");
        return nullptr;
    }
    return add(std::move(clip));
}

bool ClipLibrary::has(const std::string& name) const {
    return clips_.count(name) > 0 || synth::knows(name);
}

const AudioClip* ClipLibrary::add(AudioClip clip) {
    auto owned = std::make_unique<AudioClip>(std::move(clip));
    const AudioClip* raw = owned.get();
    auto& slot = clips_[owned->name];
    // The old clip is set aside and not freed, because a voice or a caller may still hold a
    // pointer to it.
    if (slot) replaced_.push_back(std::move(slot));
    slot = std::move(owned);
    return raw;
}

void ClipLibrary::preload_all() {
    for (const auto& name : synth::clip_names())
        get(name);
}

ClipLibrary& audio_clips() {
    static ClipLibrary library;
    return library;
}

} // namespace th
