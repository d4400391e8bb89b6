/*
 * Keeps a table of decibel parameters and turns them into a linear gain per group when asked.
 * Values are clamped on the way in, so the table stays within the silent and maximum limits, and
 * set_float turns NaN away.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace th {

AudioMixer::AudioMixer() {
    expose("BG_Sound", "BG_Sound");
    expose("Music", "Music");
}

void AudioMixer::expose(const std::string& parameter, const std::string& group, float db) {
    parameters_[parameter] = Parameter{group, std::clamp(db, kSilentDb, kMaxDb)};
}

bool AudioMixer::set_float(const std::string& parameter, float value) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) {
        log::debug("audio", "mixer: no exposed parameter '" + parameter + "'");
        return false;
    }
    if (std::isnan(value)) {
        log::debug("audio", "mixer: parameter '" + parameter + "' set to a value that is not a number");
        return false;
    }
    it->second.db = std::clamp(value, kSilentDb, kMaxDb);
    return true;
}

bool AudioMixer::get_float(const std::string& parameter, float& value) const {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    value = it->second.db;
    return true;
}

// Parameters that share a group multiply: two at -20 dB give 0.1 * 0.1 = 0.01. An unknown group is
// logged once per name, since this runs for every gain computation.
float AudioMixer::group_gain(const std::string& group) const {
    if (group.empty()) return 1.0f;
    float gain = 1.0f;
    bool found = false;
    for (const auto& [name, p] : parameters_) {
        if (p.group == group) {
            gain *= db_to_gain(p.db);
            found = true;
        }
    }
    if (!found && reported_groups_.insert(group).second) {
        log::debug("audio", "mixer: no group '" + group + "'; playing at full volume");
    }
    return gain;
}

float AudioMixer::db_to_gain(float db) {
    // The negated test also catches NaN. Above the floor, -20 dB gives 0.1, 0 dB gives 1 and 20 dB
    // gives 10.
    if (!(db > kSilentDb)) return 0.0f;
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

} // namespace th
