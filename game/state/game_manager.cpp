/*
 * Holds the one shared record in a lazily filled slot and gives access to its scene-object fields
 * by level number, by member pointer and by name. level_root and level_camera return pointers to
 * members rather than objects, so a caller can read or assign the field on the instance and pass
 * the same pointer to field_name to label it. One table of names serves both field_name and
 * to_json: a scene-object field that is not entered there has no name and is absent from the
 * summary.
 */
#include "game/state/game_manager.h"

#include <memory>

#include "engine/core/scene_object.h"

namespace th {

namespace {
// The function-local static is built on the first call, so the slot is ready even when another
// file's static initialiser asks for it. The reference lets callers replace the pointer itself.
std::unique_ptr<GameManager>& slot() {
    static std::unique_ptr<GameManager> instance;
    return instance;
}

// The reference is tested before the name is read, since it turns false once its scene unloads.
// Both branches are wrapped in json because the conditional operator needs one common type.
nlohmann::json name_or_null(const ObjectRef& r) {
    return r ? nlohmann::json(r->name()) : nlohmann::json(nullptr);
}

// Pairs a field's name with a pointer to member, which needs no instance until it is applied with
// ->*, so the table can be constexpr.
struct ObjectField {
    const char* name;
    ObjectRef GameManager::*member;
};

// Every scene-object field, under its own name
constexpr ObjectField kObjectFields[] = {
    {"go_SpeedText", &GameManager::go_SpeedText},
    {"go_Level1", &GameManager::go_Level1},
    {"go_Level2", &GameManager::go_Level2},
    {"go_Level3", &GameManager::go_Level3},
    {"go_Level4", &GameManager::go_Level4},
    {"go_Level5", &GameManager::go_Level5},
    {"go_Level6", &GameManager::go_Level6},
    {"go_Level7", &GameManager::go_Level7},
    {"go_Level8", &GameManager::go_Level8},
    {"go_Level9", &GameManager::go_Level9},
    {"go_Level10", &GameManager::go_Level10},
    {"go_Level11", &GameManager::go_Level11},
    {"go_Level12", &GameManager::go_Level12},
    {"go_Level13", &GameManager::go_Level13},
    {"go_Level14", &GameManager::go_Level14},
    {"go_Level15", &GameManager::go_Level15},
    {"go_Mission", &GameManager::go_Mission},
    {"go_MissionImage", &GameManager::go_MissionImage},
    {"go_MainCamera", &GameManager::go_MainCamera},
    {"go_Timer", &GameManager::go_Timer},
    {"charCamera", &GameManager::charCamera},
    {"go_Level1Camera", &GameManager::go_Level1Camera},
    {"go_Level2Camera", &GameManager::go_Level2Camera},
    {"go_Level3Camera", &GameManager::go_Level3Camera},
    {"go_Level4Camera", &GameManager::go_Level4Camera},
    {"go_Level5Camera", &GameManager::go_Level5Camera},
    {"go_Level6Camera", &GameManager::go_Level6Camera},
    {"go_Level7Camera", &GameManager::go_Level7Camera},
    {"go_Level8Camera", &GameManager::go_Level8Camera},
    {"go_Level9Camera", &GameManager::go_Level9Camera},
    {"go_Level10Camera", &GameManager::go_Level10Camera},
    {"go_OverlayCamera", &GameManager::go_OverlayCamera},
};
} // namespace

GameManager& GameManager::Instance() {
    auto& s = slot();
    // The constructor is private, so std::make_unique could not call it; new works because this is
    // a member.
    if (!s) s.reset(new GameManager());
    return *s;
}

void GameManager::reset_instance_for_tests() {
    // The old record is destroyed here, so a GameManager& obtained before the call dangles and
    // must be fetched again.
    slot().reset(new GameManager());
}

ObjectRef GameManager::*GameManager::level_root(int n) {
    static constexpr ObjectRef GameManager::*roots[] = {
        &GameManager::go_Level1,  &GameManager::go_Level2,  &GameManager::go_Level3,  &GameManager::go_Level4,
        &GameManager::go_Level5,  &GameManager::go_Level6,  &GameManager::go_Level7,  &GameManager::go_Level8,
        &GameManager::go_Level9,  &GameManager::go_Level10, &GameManager::go_Level11, &GameManager::go_Level12,
        &GameManager::go_Level13, &GameManager::go_Level14, &GameManager::go_Level15};
    // Levels count from 1 and the array from 0: level 4 reads roots[3], which is go_Level4. 0 and
    // 16 give a null member pointer, which must be tested before it is applied to an instance.
    if (n < 1 || n > 15) return nullptr;
    return roots[n - 1];
}

ObjectRef GameManager::*GameManager::level_camera(int n) {
    static constexpr ObjectRef GameManager::*cams[] = {&GameManager::go_Level1Camera, &GameManager::go_Level2Camera,
                                                       &GameManager::go_Level3Camera, &GameManager::go_Level4Camera,
                                                       &GameManager::go_Level5Camera, &GameManager::go_Level6Camera,
                                                       &GameManager::go_Level7Camera, &GameManager::go_Level8Camera,
                                                       &GameManager::go_Level9Camera, &GameManager::go_Level10Camera};
    // There are ten cameras for fifteen level roots, so level 12 has a root but gives null here.
    if (n < 1 || n > 10) return nullptr;
    return cams[n - 1];
}

const char* GameManager::field_name(ObjectRef GameManager::*field) {
    // Member pointers are compared, not the objects they lead to, so the answer is the same
    // whether the field is filled or empty. A null argument matches no entry and falls through to
    // null, as with the result of level_camera(12).
    for (const ObjectField& f : kObjectFields) {
        if (f.member == field) return f.name;
    }
    return nullptr;
}

nlohmann::json GameManager::to_json() const {
    nlohmann::json j;
// #f turns the member's spelling into the key, so renaming a member also renames its key in the
// summary. A new plain field needs its own line below.
#define TH_GM_FIELD(f) j[#f] = f
    TH_GM_FIELD(shoot);
    TH_GM_FIELD(shootcheck);
    TH_GM_FIELD(enemy);
    TH_GM_FIELD(playerhealth);
    TH_GM_FIELD(barfilling);
    TH_GM_FIELD(blink);
    TH_GM_FIELD(startinggame);
    TH_GM_FIELD(distance);
    TH_GM_FIELD(firsttimetag);
    TH_GM_FIELD(showtag);
    TH_GM_FIELD(playername);
    TH_GM_FIELD(up);
    TH_GM_FIELD(down);
    TH_GM_FIELD(forwad);
    TH_GM_FIELD(rings_collected);
    TH_GM_FIELD(falling);
    TH_GM_FIELD(selection);
    TH_GM_FIELD(b_ExitDialogEnable);
    TH_GM_FIELD(FadeProcess);
    TH_GM_FIELD(popcheck);
    TH_GM_FIELD(b_IsFirstTime);
    TH_GM_FIELD(b_HeadLightStatus);
    TH_GM_FIELD(b_GearBoxFlag1);
    TH_GM_FIELD(b_GearBoxFlag2);
    TH_GM_FIELD(b_IsDialogOpened);
    TH_GM_FIELD(b_IsMenuDialogOpened);
    TH_GM_FIELD(b_IsTimeEnable);
    TH_GM_FIELD(b_IsGameOver);
    TH_GM_FIELD(b_IsDialogEnabled);
    TH_GM_FIELD(a);
    TH_GM_FIELD(count);
    TH_GM_FIELD(check1);
    TH_GM_FIELD(time);
    TH_GM_FIELD(gamemanger);
    TH_GM_FIELD(pause);
    TH_GM_FIELD(timeover);
    TH_GM_FIELD(check);
    TH_GM_FIELD(i_AcceleratorValue);
    TH_GM_FIELD(i_CurrentLevel);
    TH_GM_FIELD(i_GameMode);
    TH_GM_FIELD(ARROW);
    TH_GM_FIELD(f_Munites);
    TH_GM_FIELD(f_Seconds);
    TH_GM_FIELD(timer);
    TH_GM_FIELD(f_Miliseconds);
    TH_GM_FIELD(i);
    TH_GM_FIELD(gamewin);
    TH_GM_FIELD(gameover);
    TH_GM_FIELD(indicate);
    TH_GM_FIELD(bus_Number);
    TH_GM_FIELD(current_Color);
    TH_GM_FIELD(f_Timer);
    TH_GM_FIELD(cars);
    TH_GM_FIELD(level1);
    TH_GM_FIELD(level2);
#undef TH_GM_FIELD
    // Scene objects go in by name only, under the table's keys.
    for (const ObjectField& f : kObjectFields)
        j[f.name] = name_or_null(this->*f.member);
    return j;
}

} // namespace th
