/*
 * Defines the two static lists, which all Ranking_list components share and which exist without
 * any instance.
 */
#include "game/frontend/ranking_list.h"

#include "engine/core/registry.h"

namespace th {

std::vector<std::optional<std::string>> Ranking_list::RANKS_(8);
std::vector<std::optional<std::string>> Ranking_list::NAMES_(8);

void Ranking_list::describe(TypeInfo<Ranking_list>& t) {
    t.method("SetData", &Ranking_list::SetData);
}

} // namespace th
