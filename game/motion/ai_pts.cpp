/*
 * Copies one component's course and steering settings into statics at awake, where the bike
 * drivers read them without holding a reference to the component. The point list and its count are
 * filled together, and drivers wrap their index by the count, so the two must stay in step. Each
 * awake overwrites everything, so the last component to wake wins.
 */
#include "game/motion/ai_pts.h"

#include "engine/core/registry.h"

namespace th {

void AIpts::describe(TypeInfo<AIpts>& t) {
    t.field("turnPoints_offset", &AIpts::turnPoints_offset);
    t.field("time_to_recover_MIN", &AIpts::time_to_recover_MIN);
    t.field("time_to_recover_MAX", &AIpts::time_to_recover_MAX);
    t.field("distanceFindFromPoint", &AIpts::distanceFindFromPoint);
    t.field("AI_points_give", &AIpts::AI_points_give);
}

float AIpts::static_turnPoints_offset = 7.0f;
float AIpts::static_time_to_recover_MIN = 0.0f;
float AIpts::static_time_to_recover_MAX = 0.0f;
float AIpts::staticDistanceFindFromPoint = 0.0f;

std::vector<ObjectRef> AIpts::AI_points;
int AIpts::size = 0;

void AIpts::awake() {
    AI_points = AI_points_give;
    size = static_cast<int>(AI_points.size());
    static_turnPoints_offset = turnPoints_offset;
    static_time_to_recover_MIN = time_to_recover_MIN;
    static_time_to_recover_MAX = time_to_recover_MAX;
    staticDistanceFindFromPoint = distanceFindFromPoint;
}

// These defaults repeat the initialisers above, so a changed default has to be edited in both
// places.
void AIpts::reset_published() {
    AI_points.clear();
    size = 0;
    static_turnPoints_offset = 7.0f;
    static_time_to_recover_MIN = 0.0f;
    static_time_to_recover_MAX = 0.0f;
    staticDistanceFindFromPoint = 0.0f;
}

} // namespace th
