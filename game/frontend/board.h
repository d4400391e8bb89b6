#pragma once
// The eight-row ranking board. At start it numbers the rows whose name slot differs from the empty text (a
// never-filled slot counts as different); SetData writes "rank" + r and "name" + r for r = 1..8.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace th {

template <class T> class TypeInfo;

class BOARD : public Behaviour {
public:
    std::vector<std::string> RANKS_;                // at least 8 texts
    std::vector<std::optional<std::string>> NAMES_; // run-time: the shared names

    void start() override;
    void SetData();

    static void describe(TypeInfo<BOARD>& t);

private:
    void set_text(const std::string& object_name, const std::string& text);
};

} // namespace th
