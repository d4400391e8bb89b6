#pragma once
// The ring arrow, for scenes where the rings do not turn the pointer themselves: the pointer is turned toward
// the next marker of the ring course.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class arrrows : public Behaviour {
public:
    std::vector<ObjectRef> arrows;  // the ring course's marker sequence (0..16 used)
    std::vector<ObjectRef> indicat; // pointers; 0 is turned

    void update() override;

    static void describe(TypeInfo<arrrows>& t);

private:
    bool warned_ = false;
};

} // namespace th
