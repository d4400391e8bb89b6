#pragma once
// Keeps the up axis of its child `piece` pointing from its own object to the scene object "2DLight"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class LightFacing : public Behaviour {
public:
    ObjectRef LightTarget;

    void awake() override;
    void update() override;

protected:
    explicit LightFacing(const char* piece) : piece_name_(piece) {}
    ObjectRef& piece_ref() { return piece_; }

private:
    SceneObject* find_piece() const;
    const char* piece_name_;
    ObjectRef piece_;
};

} // namespace th
