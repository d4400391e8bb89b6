#pragma once
// Relays one analytics report per operation, for scenes that bind them to buttons. Each reports `levelNo` in
// decimal as the parameter value.
#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class ReportEvents : public Behaviour {
public:
    int levelNo = 0; // level number reported; set by LevelClicked; default 0

    void PlayClicked();
    void LevelClicked(int levelNoSelected);
    void PauseClicked();
    void ResumeClicked();
    void Levelfailed();
    void LevelCleared();
    void GameplayStarted();
    void GameQuited();

    static void describe(TypeInfo<ReportEvents>& t);
};

} // namespace th
