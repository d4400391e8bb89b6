/*
 * Fills a TypeRegistry with the motion components, pairing each C++ class with the string it is
 * looked up by. One lookup at the top guards the whole batch, so the function can be called
 * repeatedly. A further motion class needs both its include and its own add line here before it
 * can be found by name.
 */
#include "game/motion/register_types.h"

#include "engine/core/registry.h"

#include "game/motion/ai_pts.h"
#include "game/motion/animation_drop_garbage.h"
#include "game/motion/bike_ai1.h"
#include "game/motion/bike_ai_v2.h"
#include "game/motion/boas.h"
#include "game/motion/carmove2.h"
#include "game/motion/carsmove1.h"
#include "game/motion/cartrye.h"
#include "game/motion/course_finish.h"
#include "game/motion/cyclemove.h"
#include "game/motion/finish_move.h"
#include "game/motion/jack.h"
#include "game/motion/jack1.h"
#include "game/motion/jet_ski_stunt_1.h"
#include "game/motion/loopro.h"
#include "game/motion/looproat.h"
#include "game/motion/looproat1.h"
#include "game/motion/mini_game_button.h"
#include "game/motion/mini_game_course.h"
#include "game/motion/move.h"
#include "game/motion/move_too.h"
#include "game/motion/movetrye.h"
#include "game/motion/ok.h"
#include "game/motion/poistion.h"
#include "game/motion/slow_motion.h"
#include "game/motion/stop_rotation.h"
#include "game/motion/timescale.h"
#include "game/motion/tyre_rotation.h"
#include "game/motion/updown.h"

namespace th {

void register_motion_types(TypeRegistry& registry) {
    // "jack" stands for the whole batch: the entries are added together, so finding it means an
    // earlier call has already run. If "jack" were registered alone somewhere else first, the
    // remaining classes would be skipped.
    if (registry.find("jack")) return;
    // The strings repeat the class names exactly, including their mixed case, as in "CYCLEMOVE"
    // and "cartrye". Changing one breaks lookups that use the old spelling.
    registry.add<AIpts>("AIpts");
    registry.add<bikeAI1>("bikeAI1");
    registry.add<bikeAIv2>("bikeAIv2");
    registry.add<jack>("jack");
    registry.add<jack1>("jack1");
    registry.add<loopro>("loopro");
    registry.add<looproat>("looproat");
    registry.add<looproat1>("looproat1");
    registry.add<FinishMove>("FinishMove");
    registry.add<carmove2>("carmove2");
    registry.add<carsmove1>("carsmove1");
    registry.add<CYCLEMOVE>("CYCLEMOVE");
    registry.add<move>("move");
    registry.add<cartrye>("cartrye");
    registry.add<MOVETRYE>("MOVETRYE");
    registry.add<updown>("updown");
    registry.add<moveTOO>("moveTOO");
    registry.add<animation_drop_garbage>("animation_drop_garbage");
    registry.add<TyreRotation>("TyreRotation");
    registry.add<StopRotation>("StopRotation");
    registry.add<boas>("boas");
    registry.add<ok>("ok");
    registry.add<poistion>("poistion");
    registry.add<jet_ski_stunt_1>("jet_ski_stunt_1");
    registry.add<slow_motion>("slow_motion");
    registry.add<timescale>("timescale");
    registry.add<MiniGameCourse>("MiniGameCourse");
    registry.add<CourseFinish>("CourseFinish");
    registry.add<MiniGameButton>("MiniGameButton");
}

} // namespace th
