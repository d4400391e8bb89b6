#pragma once
// The shots-left counter of the cannon panel: two digits, red at 3 or fewer. With no shot left the level
// fails, once.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class TextMesh;

class remainshoot : public Behaviour {
public:
    Ref<TextMesh> shoot; // the remaining-shots text

    void update() override;

    // "{0:00}": at least two digits, zero-padded, a minus sign before negative counts
    static std::string format_count(int n);

    static void describe(TypeInfo<remainshoot>& t);
};

} // namespace th
