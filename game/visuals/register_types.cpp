#include "game/visuals/register_types.h"

#include "engine/core/registry.h"

#include "game/visuals/clay_shader.h"
#include "game/visuals/mesher.h"
#include "game/visuals/scene_helpers.h"
#include "game/visuals/spinners.h"
#include "game/visuals/surface_behaviours.h"

namespace th {

void register_visuals_types(TypeRegistry& registry) {
    if (registry.find("Rotator")) return;
    registry.add<rotate>("rotate");
    registry.add<RotateScript>("RotateScript");
    registry.add<Rotator>("Rotator");
    registry.add<lookat>("lookat");
    registry.add<Rotation>("Rotation");
    registry.add<LoopRotate>("LoopRotate");
    registry.add<LoopRotateVok>("LoopRotateVok");
    registry.add<LoopRotate_X>("LoopRotate_X");
    registry.add<randomize_color>("randomize_color");
    registry.add<randomize_color_everysec>("randomize_color_everysec");
    registry.add<randomize_by_num>("randomize_by_num");
    registry.add<repeattex>("repeattex");
    registry.add<Parallax>("Parallax");
    registry.add<IntelliderCircle>("IntelliderCircle");
    registry.add<IntelliderCovenx>("IntelliderCovenx");
    registry.add<SmoothShadowFollow>("SmoothShadowFollow");
    registry.add<SpawnCasters>("SpawnCasters");
    registry.add<SortMyWayVok>("SortMyWayVok");
    registry.add<DoTween_M>("DoTween_M");
    registry.add<DeleteOverTime>("DeleteOverTime");
    registry.add<Destroy>("Destroy");
    registry.add<CarColour>("CarColour");
    registry.add<ColorPicker>("ColorPicker");
    registry.add<Clay_Shader>("Clay_Shader");
    registry.add<mesher>("mesher");
}

} // namespace th
