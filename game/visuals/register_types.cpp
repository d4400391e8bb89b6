/*
 * Enters the visuals components into the type registry, each under a text name equal to its class
 * name. One lookup at the top decides whether the whole set is added or skipped, so repeated calls
 * do no harm.
 */
#include "game/visuals/register_types.h"

#include "engine/core/registry.h"

#include "game/visuals/car_colour.h"
#include "game/visuals/clay_shader.h"
#include "game/visuals/color_picker.h"
#include "game/visuals/delete_over_time.h"
#include "game/visuals/destroy.h"
#include "game/visuals/do_tween_m.h"
#include "game/visuals/intellider_circle.h"
#include "game/visuals/intellider_covenx.h"
#include "game/visuals/lookat.h"
#include "game/visuals/loop_rotate.h"
#include "game/visuals/loop_rotate_vok.h"
#include "game/visuals/loop_rotate_x.h"
#include "game/visuals/mesher.h"
#include "game/visuals/parallax.h"
#include "game/visuals/randomize_by_num.h"
#include "game/visuals/randomize_color.h"
#include "game/visuals/randomize_color_everysec.h"
#include "game/visuals/repeattex.h"
#include "game/visuals/rotate.h"
#include "game/visuals/rotate_script.h"
#include "game/visuals/rotation.h"
#include "game/visuals/rotator.h"
#include "game/visuals/smooth_shadow_follow.h"
#include "game/visuals/sort_my_way_vok.h"
#include "game/visuals/spawn_casters.h"

namespace th {

void register_visuals_types(TypeRegistry& registry) {
    // "Rotator" stands for the entire set, which works because the types are added together. If
    // that name is already present, nothing below runs, so a new type belongs after this check.
    if (registry.find("Rotator")) return;
    registry.add<rotate>("rotate");
    registry.add<RotateScript>("RotateScript");
    registry.add<Rotator>("Rotator");
    registry.add<lookat>("lookat");
    registry.add<Rotation>("Rotation");
    registry.add<LoopRotate>("LoopRotate");
    registry.add<LoopRotateVok>("LoopRotateVok");
    registry.add<LoopRotate_X>("LoopRotate_X");
    // The plain version picks once at creation, the next repeats the pick every second, and
    // randomize_by_num changes a single slot of a MeshRenderer.
    registry.add<randomize_color>("randomize_color");
    registry.add<randomize_color_everysec>("randomize_color_everysec");
    registry.add<randomize_by_num>("randomize_by_num");
    registry.add<repeattex>("repeattex");
    registry.add<Parallax>("Parallax");
    // Their base, LightFacing, has no entry: its constructor is protected and needs a child name,
    // which these two supply.
    registry.add<IntelliderCircle>("IntelliderCircle");
    registry.add<IntelliderCovenx>("IntelliderCovenx");
    registry.add<SmoothShadowFollow>("SmoothShadowFollow");
    registry.add<SpawnCasters>("SpawnCasters");
    registry.add<SortMyWayVok>("SortMyWayVok");
    registry.add<DoTween_M>("DoTween_M");
    // This one has a configurable delay or waits for its children to go, while Destroy has a fixed
    // delay.
    registry.add<DeleteOverTime>("DeleteOverTime");
    registry.add<Destroy>("Destroy");
    registry.add<CarColour>("CarColour");
    registry.add<ColorPicker>("ColorPicker");
    registry.add<Clay_Shader>("Clay_Shader");
    registry.add<mesher>("mesher");
}

} // namespace th
