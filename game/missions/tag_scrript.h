#pragma once
// The hint tag of the first level: once per level start it grows into view over a second, stays seven
// seconds and shrinks away.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class tagScrript : public Behaviour {
public:
    static constexpr float kGrowSeconds = 1.0f;
    static constexpr float kShowSeconds = 7.0f;

    void update() override;
    void hidetags();

    static void describe(TypeInfo<tagScrript>& t);
};

} // namespace th
