#include "game/motion/course_finish.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include "game/motion/mini_game_course.h"

namespace th {

void CourseFinish::describe(TypeInfo<CourseFinish>& t) {
    t.field("course", &CourseFinish::course);
}

void CourseFinish::on_trigger_enter(Collider& other) {
    // A racer's trigger shapes may sit on children of its body
    SceneObject* racer = &other.object();
    if (Rigidbody* body = other.attached_rigidbody()) racer = &body->object();
    if (MiniGameCourse* c = MiniGameCourse::instance.get()) c->finish_crossed(*racer, course);
}

} // namespace th
