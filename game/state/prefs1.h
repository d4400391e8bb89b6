#pragma once
// Lock flags of the jet-ski vehicles and of the second world (int 1 locked, 0 unlocked). Nothing in the game
// calls it; it keeps the keys available to a garage screen.
#include <array>
#include <string>

#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class prefs1 : public Behaviour {
public:
    static constexpr const char* JETSKI1 = "JETSKI1";
    static constexpr const char* JETSKI2 = "JETSKI2";
    static constexpr const char* JETSKI3 = "JETSKI3";
    static constexpr const char* JETSKI4 = "JETSKI4";
    static constexpr const char* JETSKI5 = "JETSKI5";
    static constexpr const char* WORLD2 = "WORLD22";

    std::array<std::string, 5> JETS{JETSKI1, JETSKI2, JETSKI3, JETSKI4, JETSKI5};

    void setFIRST();
    // i is 1-based (1..5); outside that range reads unlocked and writes nothing
    bool check_jetski_locked(int i);
    bool check_world2();
    void unlock_jetski(int i);
    void unlock_WORLD2();

    static void describe(TypeInfo<prefs1>& t);
};

} // namespace th
