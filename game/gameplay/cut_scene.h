#pragma once
// Marks a cut scene: while its object is active the countdown stands still. When the object goes inactive the
// countdown runs again, unless this is the level's last cut scene (the dialog follows it).
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class CutScene : public Behaviour {
public:
    bool isLastCutScene = false;

    void on_enable() override;
    void on_disable() override;

    static void describe(TypeInfo<CutScene>& t);
};

} // namespace th
