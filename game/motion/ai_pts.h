#pragma once
// Publishes the course and the steering settings to every bike of the scene (one per scene)
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class AIpts : public Behaviour {
public:
    float turnPoints_offset = 7.0f;
    float time_to_recover_MIN = 0.0f;
    float time_to_recover_MAX = 0.0f;
    float distanceFindFromPoint = 0.0f;
    std::vector<ObjectRef> AI_points_give;

    static float static_turnPoints_offset;
    static float static_time_to_recover_MIN;
    static float static_time_to_recover_MAX;
    static float staticDistanceFindFromPoint;
    static std::vector<ObjectRef> AI_points;
    static int size;

    void awake() override;
    static void describe(TypeInfo<AIpts>& t);
    // Back to nothing published (tests)
    static void reset_published();
};

} // namespace th
