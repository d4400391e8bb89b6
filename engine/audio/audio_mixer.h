#pragma once
// The audio mixer: named float parameters exposed to the game, each setting the volume of one group of
// sources in decibels (-80 is silent, 0 is full, up to +20). The game's mixer exposes "BG_Sound" and
// "Music", which drive the groups of the same names. A source joins a group through its output_group.
#include <map>
#include <set>
#include <string>

namespace th {

class AudioMixer {
public:
    static constexpr float kSilentDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;

    // Exposes "BG_Sound" and "Music" at 0 dB, routed to the groups of the same names
    AudioMixer();

    // Adds a parameter (at `db`) that sets the volume of `group`
    void expose(const std::string& parameter, const std::string& group, float db = 0.0f);
    // False, with a debug line, when no such parameter is exposed or the value is not a number;
    // values are kept within -80..20 dB
    bool set_float(const std::string& parameter, float value);
    bool get_float(const std::string& parameter, float& value) const;
    // Linear gain of a group ("" and unknown groups: 1)
    float group_gain(const std::string& group) const;

    static float db_to_gain(float db);

private:
    struct Parameter {
        std::string group;
        float db = 0.0f;
    };
    std::map<std::string, Parameter> parameters_;
    mutable std::set<std::string> reported_groups_;
};

} // namespace th
