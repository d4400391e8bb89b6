#pragma once
// The shared store of the ranking board: eight rank and eight name slots, made empty (never filled) when the
// class is first used. Nothing in the game fills them.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class Ranking_list : public Behaviour {
public:
    // A never-filled slot is empty (no value), which differs from an empty text
    static std::vector<std::optional<std::string>> RANKS_;
    static std::vector<std::optional<std::string>> NAMES_;

    void start() override {}
    void update() override {}
    void SetData() {}

    static void describe(TypeInfo<Ranking_list>& t);
};

} // namespace th
