#pragma once
// The finish behaviour of a player vehicle. Entering a goal volume (tag "MissionCollider") runs the level's
// finish row once: the vehicle freezes, the controls and the HUD go, and either the outcome follows after a
// delay, or a fade to black and back rearranges the scene (vehicles hidden, moved or swapped, the camera handed
// over) before a closing step. Some rows end only a stage: the player drives on with another vehicle.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace th {

template <class T> class TypeInfo;
template <class Owner> struct Fade;
struct FinishRow;
struct Pose;

class GameWin : public Behaviour {
public:
    float tranparancy = 0.0f;        // run-time: alpha while fading out
    float tranparancy1 = 1.0f;       // run-time: alpha while fading in
    ObjectRef fadeImg;               // full-screen image whose alpha is faded
    std::vector<ObjectRef> controls; // driving widgets 0..3; 3 carries the throttle slider
    ObjectRef map;                   // the minimap panel
    ObjectRef timer;                 // carries the countdown's tick audio source
    ObjectRef man;                   // carries the kit's camera-configuration behaviour
    ObjectRef carcamer;              // the follow camera
    ObjectRef bar;                   // no use
    ObjectRef liftcontrol;           // the lift control panel
    std::vector<ObjectRef> stops;    // per-level props and vehicles 0..16; 9 is the vehicle taken over
    std::vector<ObjectRef> anima;    // no use
    std::vector<ObjectRef> chart;    // minimap icons 0..7
    std::vector<ObjectRef> camers;   // 0 carries the follow camera; 1 is hidden while a finish runs

    void awake() override;
    void on_trigger_enter(Collider& other) override;

    void hide();
    void unhide1();
    void hide1();
    void wait();
    void wait2();
    Routine fadeOut();
    Routine fadeIn();
    void animation();

    // Latches (for tests): each finish row runs once per scene load
    bool latch(int n) const;

    static void describe(TypeInfo<GameWin>& t);

private:
    // Latch n (0 `check` .. 4 `check4`); null for any other n
    static bool GameWin::*latch_member(int n);
    void run_row(const FinishRow& row, SceneObject& volume);
    // The outcome step after `delay` seconds: at once for 0, not at all when negative
    void outcome_after(float delay);
    void freeze();
    void freeze_truck();
    void finish_point(SceneObject& volume);
    void finish_line(const FinishRow& row);
    static Fade<GameWin> fade_fields();
    void fade_sequence();
    void move_away();
    void take_over(const Pose& at);
    void set_stops(const std::vector<int>& entries, bool on);
    void dark_screen();
    void bright_screen();

    bool check = false;
    bool check1 = false;
    bool check2 = false;
    bool check3 = false;
    bool check4 = false;
};

} // namespace th
