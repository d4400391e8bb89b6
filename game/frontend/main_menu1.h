#pragma once
// Companion of the older menu: loads a scene by name behind a loading panel, or quits.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class MainMenu1 : public Behaviour {
public:
    ObjectRef Loading; // the loading panel

    void LoadLevel(const std::string& name);
    void Exit();

    static void describe(TypeInfo<MainMenu1>& t);
};

} // namespace th
