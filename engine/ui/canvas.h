#pragma once
// A screen-space overlay canvas: the root of a UI tree. Canvases draw in sort order (ties: creation order),
// later ones on top; switching a canvas off hides everything under it and takes it out of pointer routing.
// A canvas nested in another draws as its own group, but is laid out inside its parent like any object.
#include <vector>

#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class Canvas : public Behaviour {
public:
    Canvas();
    ~Canvas() override;

    int sort_order = 0; // higher draws on top and gets pointer presses first; default 0

    bool attached() const { return object_ != nullptr; }

    // Every canvas that exists, in any world (the UI system filters by world and state)
    static const std::vector<Canvas*>& all();

    static void describe(TypeInfo<Canvas>& t);
};

} // namespace th
