#pragma once
// At creation and every second, slot `no` of the renderer's materials takes a random material of `array`;
// the other slots stay
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace th {

template <class T> class TypeInfo;

class randomize_by_num : public Behaviour {
public:
    std::vector<MaterialRef> array;
    int no = 0;
    int size = 0;
    std::vector<MaterialRef> mats;

    void awake() override;
    void change();
    static void describe(TypeInfo<randomize_by_num>& t);

private:
    bool reported_ = false;
};

} // namespace th
