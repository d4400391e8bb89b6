#pragma once
// Scrolls the main texture of its renderer: offset (-time x scrollSpeed, 0)
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class MeshRenderer;

class repeattex : public Behaviour {
public:
    float scrollSpeed = 0.0f;
    float offset = 0.0f;
    Ref<MeshRenderer> rend;

    void awake() override;
    void update() override;
    static void describe(TypeInfo<repeattex>& t);
};

} // namespace th
