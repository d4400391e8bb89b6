#pragma once
// A wheel that keeps spinning about the world x axis at 35 degrees/s
#include "game/motion/cartrye.h"

namespace th {

template <class T> class TypeInfo;

class MOVETRYE : public cartrye {
public:
    static void describe(TypeInfo<MOVETRYE>& t);

protected:
    float rate() const override { return 35.0f; }
};

} // namespace th
