#pragma once
// A finish volume of the bonus course: reports the racers that cross it
#include <string>

#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class CourseFinish : public Behaviour {
public:
    std::string course = "Bike";
    void on_trigger_enter(Collider& other) override;
    static void describe(TypeInfo<CourseFinish>& t);
};

} // namespace th
