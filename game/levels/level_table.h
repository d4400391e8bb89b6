#pragma once
// The level table: every per-level number and name the game's classes use, one row per level, written out in
// level_table.cpp with designated initialisers. The behaviour stays with the classes (the director, GameWin,
// controlshide, the cannonball): they branch where the game's rules branch and read the numbers from here, so a
// level is changed in its row and nowhere else.
//
// Rows 1 to 12 are the campaign; rows 13 to 15 carry the countdown display of the three extra levels. Scene
// objects are named by the designer-set list of the class that uses them and an index into it (GameWin.stops,
// GameWin.chart, controlshide.arr), or by a director item (GameController's fields and lists).
//
// Later parts of the game add their per-level data to the same rows: the combat parts to `Combat` (enemy ships,
// ramming enemies, the finish gate), the mission parts to `Missions` (parking spots, rings, lift stations).
#include <optional>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace th {

// Levels of the campaign; the last one ends with the final popup and unlocks nothing
inline constexpr int kCampaignLevels = 12;
// Levels with a root in the gameplay scene ("Level1" .. "Level15") and a row here
inline constexpr int kTableLevels = 15;

// A local position and a yaw in degrees about the vertical axis (pitch and roll 0)
struct Pose {
    Vec3 at{0.0f};
    float yaw = 0.0f;
};

// An object of the director (GameController) that the level setup or the briefing shows or hides: one of its
// fields, or entry `index` of one of its lists
struct DirectorItem {
    enum Kind { position, truck, moneybox, cam1, shipbtn, toopbtn, sails, map, playerbar, playericon, mapicon, cars };
    Kind kind = position;
    int index = -1; // entry of `playericon`, `mapicon` or `cars`
};

namespace item {
inline constexpr DirectorItem position{DirectorItem::position};
inline constexpr DirectorItem truck{DirectorItem::truck};
inline constexpr DirectorItem moneybox{DirectorItem::moneybox};
inline constexpr DirectorItem cam1{DirectorItem::cam1};
inline constexpr DirectorItem shipbtn{DirectorItem::shipbtn};
inline constexpr DirectorItem toopbtn{DirectorItem::toopbtn};
inline constexpr DirectorItem sails{DirectorItem::sails};
inline constexpr DirectorItem map{DirectorItem::map};
inline constexpr DirectorItem playerbar{DirectorItem::playerbar};
constexpr DirectorItem playericon(int k) {
    return {DirectorItem::playericon, k};
}
constexpr DirectorItem mapicon(int k) {
    return {DirectorItem::mapicon, k};
}
constexpr DirectorItem cars(int k) {
    return {DirectorItem::cars, k};
}
} // namespace item

// The vehicle the level setup places at the level's start pose
enum class Placed { none, position, truck };

// The briefing panel's OK button (GameController.okbtn)
struct Briefing {
    std::vector<DirectorItem> shown{}; // shown when the player dismisses the panel
    int minimap_car = -1;              // entry of GameController.cars the minimap follows then; -1: unchanged
};

// Countdown display of a level that sets no time (GameManager.f_Munites and f_Seconds; `timer` unchanged)
struct Display {
    float minutes = 0.0f;
    float seconds = 0.0f;
};

// A finish row of GameWin: entering the goal volume on this level runs the row once
struct FinishRow {
    int row = 0;                 // the row's number; GameWin's actions branch on it, rows are tried in order
    const char* volume = "";     // name of the goal volume (tag "MissionCollider")
    int latch = 0;               // GameWin latch guarding the row: 0 `check`, 1 `check1` .. 4 `check4`
    float bonus = 0.0f;          // seconds added to the countdown (the HUD shows "+N s"); 0: none
    float outcome_after = -1.0f; // the outcome step `wait` this many seconds later, 0 at once; -1: not here
    float freeze_after = -1.0f;  // `wait2` freezes the vehicle this many seconds later (finish lines); -1: no
    int chart_icon = -1;         // chart entry whose minimap icon goes, with chart[0]'s (stage ends); -1: none
    int hidden_stop = -1;        // stops entry the row hides; -1: none
    int shown_stop = -1;         // stops entry a finish line shows and sounds; -1: none
};

// The take-over of a fade finish: the player continues with GameWin.stops[9]
struct HandOver {
    Pose at{};                      // where stops[9] is placed, the follow camera on it
    bool again_when_bright = false; // the bright screen repeats the dark screen's take-over
    int chart_icon = -1;            // chart entry shown with chart[2] when the controls come back
};

// What the fade finishes of a level do, with GameWin.stops entries by index
struct FadeFinish {
    std::vector<int> dark_hidden{};      // hidden while the screen is dark
    std::optional<HandOver> hand_over{}; // taken over while the screen is dark
    bool bright_moves_away = false;      // once bright, the finishing vehicle is parked out of sight
    std::vector<int> bright_shown{};     // shown once bright
    std::vector<int> bright_hidden{};    // hidden once bright
    std::vector<int> closing_shown{};    // shown by the closing step
    bool closing_moves_away = false;     // the closing step parks the finishing vehicle out of sight
    float outcome_after = -1.0f;         // the closing step's outcome this many seconds later; -1: the level goes on
    std::vector<int> closing_chart{};    // chart entries the closing step shows after the take-over's
    bool closing_enables_finish = false; // the closing step enables the GameWin of the vehicle taken over
};

// The cannon duel: two enemy ships, the player's health bar
struct Duel {
    float first_sink_force = 100000.0f;  // upward push at the hit point when the first ship sinks
    float second_sink_force = 100000.0f; // the same for the second ship
    float second_hit_bonus = 5.0f;       // seconds added for each cannon hit on the second ship
    float health_step = 0.05f;           // health bar lost per damage event on the player's vessel
};

// One cannon hit on the pirate ship wins, and the vessel hand-over of controlshide follows
struct PirateHit {
    float sink_force = 200000.0f; // upward push at the hit point
    float bonus = 5.0f;           // seconds added
};

// A ramming enemy: the vessel tagged `tag` loses health when the player's vessel runs into it
struct RammingEnemy {
    const char* tag = "";   // "enemy1" .. "enemy5"
    int number = 0;         // index into enemyhealth.barfilling and .fire; its vessel is enemyhealth.cars[number - 1]
    float loss_fast = 0.0f; // bar lost per ram above speed 40
    float loss_slow = 0.0f; // bar lost per ram at 40 or below
    float burn_below = 0.0f;
    int slot = 0; // 0 .. 4: the ok/check flags and the wait call it uses
};

// The ramming enemies and the finish gate (moveup) they open
struct Ramming {
    std::vector<RammingEnemy> enemies{};
    int gate_count = 0;     // beaten enemies that lower the gate; 0: the first enemy lowers it itself
    int released_first = 0; // moveup.car entries let go when the gate has risen (the player's, 0, always is)
    int released_last = -1;
};

struct Combat {
    std::optional<Duel> duel{};
    std::optional<PirateHit> pirate{};
    std::optional<Ramming> ramming{};
};

// What a full parking bar does (checkDistance.hide): the first stop of the level whose stage matches and whose
// latch is still clear runs, and sets the latch
struct ParkingStop {
    int count = 0;             // the stage counter it needs (GameManager.count); 0: any stage
    int latch = 1;             // checkDistance latch: 1 `check1`, 2 `check2`, 3 `check3`
    int hidden_point = -1;     // `points` entry hidden; -1: none
    bool hides_root = false;   // the level root (GameManager.go_Level5) and the player are hidden
    int shown_anim = -1;       // `anim` entry shown (its default clip plays as it appears); -1: none
    int played_anim = -1;      // `anim` entry whose default clip is played, shown or not; -1: none
    float bonus = 0.0f;        // seconds added to the countdown
    const char* next = "wait"; // the checkDistance operation that follows
    float next_after = 0.0f;   // that many seconds later; 0: at once
};

// How checkDistance.unhide moves on to the next stop: the first row whose stage matches runs
struct NextStop {
    int when_count = 0;    // the stage counter it needs; 0: any stage
    int new_count = 2;     // the stage counter afterwards
    int shown_group = -1;  // `camers` entry shown
    int shown_point = -1;  // `points` entry shown
    int hidden_group = -1; // `camers` entry hidden
    int hidden_anim = -1;  // `anim` entry hidden; -1: none
};

// Where rings_collect places the marker shown after ring `ring` (local position, Euler degrees)
struct MarkerPlace {
    int ring = 0;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};
};

// What the mission arrow (ArrowHandler) turns toward: the first row whose stage (GameManager.i) matches
struct ArrowTarget {
    int stage = 0;             // 0: any stage
    const char* pointer = "1"; // the pointer object turned
    const char* target = "";   // the object it points at
};

// The cut of GameController.ShowAnimation: the first row whose stage (GameManager.i) matches
struct CutShot {
    int stage = 0;                   // 0: any stage
    int camera = 0;                  // "CameraLevel<n>" shown and the driving camera hidden; 0: neither
    bool time_scale_one = false;     // the time scale is set to 1
    const char* animation = nullptr; // the object whose default clip plays; null: none
    bool log_line = false;           // a debug line is written first
};

// How GameController.DialogTimer ends the cut
struct CutEnding {
    enum Kind {
        dialog,       // the overlay camera and the level-complete dialog
        next_stage,   // the next delivery stage by GameManager.i, the dialog after the third
        driving_view, // back to the driving camera, then the dialog
    };
    float wait = 4.0f;          // seconds before it ends
    bool time_scale_one = true; // the time scale is set to 1
    Kind kind = dialog;
    int hidden_camera = 0;          // driving view: "CameraLevel<n>" hidden
    const char* released = nullptr; // driving view: the vehicle made non-kinematic
    bool overlay = true;            // driving view: the overlay camera is shown
    const char* log_line = nullptr; // a debug line after the wait
};

struct Missions {
    std::vector<ParkingStop> parking{};       // checkDistance.hide
    std::vector<NextStop> next_stops{};       // checkDistance.unhide
    float arrival_radius = 0.0f;              // echeckingdistanc fires within this distance; 0: never
    std::vector<MarkerPlace> marker_places{}; // rings_collect
    std::vector<ArrowTarget> arrow{};         // ArrowHandler; empty: nothing to point at
    std::vector<CutShot> cut{};               // GameController.ShowAnimation; empty: no cut scene
    std::optional<CutEnding> cut_ending{};    // GameController.DialogTimer
};

// One quay jack's two legs: the outbound leg starts after `out_delay` seconds and rises to local y `out_y`; the
// return leg goes straight back to `back_y`. Both run at 3 units per second.
struct JackLegs {
    float out_y = -0.5f;
    float out_delay = 0.5f;
    float back_y = -1.4f;
};

// The bobbing goal arrow of a level (the scripted mover `move`): the named object ping-pongs to local z `z`
struct GoalArrow {
    const char* object = "";
    float z = 0.0f;
};

// The scripted movers that follow the level: each reads its row when one of its legs starts
struct Motion {
    JackLegs jack{};                                                     // `jack`
    JackLegs jack1{.out_y = -0.5f, .out_delay = 0.3f, .back_y = -1.25f}; // `jack1`
    std::optional<GoalArrow> arrow{};                                    // `move`; none: it does nothing
    bool rises = false;                                                  // `updown` rises on this level
};

struct LevelRow {
    int number = 0; // the level, 1 .. 15; 0 for a number outside the table

    // -- Level setup (the director's start sequence) -----------------------------------------------------
    int cars = 0;                       // active vehicle (GameManager.cars): 0 the vessel `position`, 1 `truck`
    std::vector<DirectorItem> shown{};  // shown
    std::vector<DirectorItem> hidden{}; // then hidden
    Placed placed = Placed::none;       // the vehicle placed at `start`
    Pose start{};
    bool camera_on_truck = false; // the follow camera and the minimap follow `truck`
    int shoot = -1;               // cannon shots (GameManager.shoot); -1 keeps the level start's 15
    float max_health = -1.0f;     // MaxHealth of the DamageHandler on `position`; -1 leaves the scene's
    bool intro = false;           // the setup ends with controlshide's intro (shipcontrols, then animation)

    // -- Countdown --------------------------------------------------------------------------------------
    float countdown = 0.0f;           // seconds given to GameManager.timer; 0: the level sets no time
    std::optional<Display> display{}; // the display of a level that sets no time

    // -- Briefing and controls --------------------------------------------------------------------------
    std::optional<Briefing> briefing{};
    bool ship_only = false;     // no cannon: the mode buttons stay hidden through pause, resume, outcomes, hiding
    bool cannon = false;        // the cannon is played: resume gives the mode buttons (and the cannon panel) back
    std::optional<Vec3> jump{}; // GameController.camercc moves `position` here, showing this level's root

    // -- Outcome dialogs --------------------------------------------------------------------------------
    int dialog_camera = 0;                 // cut-scene camera n ("CameraLevelN") the level-complete dialog hides
    bool dialog_shows_main_camera = false; // the dialog also shows the driving camera

    // -- Finishes (GameWin) and cut scenes (controlshide) ------------------------------------------------
    std::vector<FinishRow> finish{};
    FadeFinish fade{};
    std::vector<int> cut_scene_markers{}; // controlshide.arr entries shown when the cut scene ends

    Combat combat{};
    Missions missions{};
    Motion motion{};
};

// The row of level n; for a number outside 1 .. 15 an empty row (number 0) that changes nothing
const LevelRow& level_row(int n);
// Rows 1 .. 15 in order
std::span<const LevelRow> level_rows();

// Lifting positions of the truck by stage (GameManager.count 1 .. 3), for GameWin.hide1; not keyed on the level
std::optional<Pose> lift_position(int stage);
// The follow camera behind a vehicle given to the player (the level setup's truck, the level-2 second vessel)
inline constexpr float kVehicleCameraDistance = 10.0f;
inline constexpr float kVehicleCameraHeight = 3.0f;
// Where a vehicle that is no longer played is parked, out of sight
inline constexpr Vec3 kParkedAway{428.0f, 4.66f, -1844.0f};
// Where the playable cannon waits, out of sight, in ship mode
inline constexpr Vec3 kCannonParked{-1881.0f, 6.37f, 474.0f};

} // namespace th
