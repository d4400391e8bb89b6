#pragma once
// Sound clips: mono 16-bit PCM. Every clip the game asks for is synthesised by our own code on first use
// (see synth.h); nothing is loaded from disk.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace th {

struct AudioClip {
    std::string name;
    int sample_rate = 22050;
    std::vector<int16_t> samples; // mono
    bool loopable = false;        // its end joins its start without a click (music, engine hum)

    float length() const {
        return sample_rate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sample_rate) : 0.0f;
    }
};

// The clip as a complete RIFF/WAVE file (PCM, mono, 16-bit), for backends that load WAV from memory
std::vector<uint8_t> encode_wav(const AudioClip& clip);

class ClipLibrary {
public:
    // The clip of that name, synthesised the first time it is asked for; null (one debug line per name)
    // when no clip of that name exists. Pointers stay valid for the library's lifetime.
    const AudioClip* get(const std::string& name);
    bool has(const std::string& name) const;
    // Adds or replaces a clip (tests, tools); a replaced clip stays alive for sources still playing it
    const AudioClip* add(AudioClip clip);
    // Synthesises every clip now (the desktop app can do this at start-up)
    void preload_all();

private:
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
    std::vector<std::unique_ptr<AudioClip>> replaced_;
    std::set<std::string> reported_;
};

ClipLibrary& audio_clips();

} // namespace th
