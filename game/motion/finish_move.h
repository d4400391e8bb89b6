#pragma once
// The finish banner: local x -3.5 and 3.5 in turns, 2 s each way
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class FinishMove : public Behaviour {
public:
    void awake() override;
    void MoveLeft();
    void MoveRight();
    static void describe(TypeInfo<FinishMove>& t);
};

} // namespace th
