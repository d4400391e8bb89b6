#pragma once
// Shows `part` (a wake, exhaust) while the vehicle controller on `car` goes at least 3
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class boas : public Behaviour {
public:
    ObjectRef part;
    ObjectRef car;
    static Ref<boas> instance;

    void awake() override;
    void update() override;
    void on_destroy() override;
    static void describe(TypeInfo<boas>& t);

private:
    bool reported_ = false;
};

} // namespace th
