#pragma once
// Moves the children of `fromThis` under the scene object `NameOfParent`, ordered by their first three
// characters (a stable sort over the codes 60 to 124; children with other codes there stay)
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class SortMyWayVok : public Behaviour {
public:
    int total_length = 0;
    std::string NameOfParent = "RANDOMT";
    ObjectRef fromThis;
    std::vector<std::string> array1;
    std::vector<int> array2;
    std::vector<int> array3;
    std::vector<int> array4;
    std::vector<ObjectRef> gameOBJS;
    int min_ACCII = 60;
    int max_ACCII = 125;

    void awake() override;
    void sorter_alpha();
    void sorter_alpha_next2();
    static void describe(TypeInfo<SortMyWayVok>& t);
};

} // namespace th
