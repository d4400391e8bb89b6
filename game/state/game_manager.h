#pragma once
// The shared game state: one plain record that every scene reads and writes. It is created on first use and
// lives until the process ends; it is the only channel between scenes besides the preference store. Fields are
// public and written directly; the director resets the per-level part when the gameplay scene starts.
// Scene-object fields are checked references: they test false once their scene unloads.
#include <nlohmann/json.hpp>

#include "engine/core/ref.h"

namespace th {

class GameManager {
public:
    static GameManager& Instance();
    // Tests start from a fresh record (the game never does: nothing replaces or destroys the instance)
    static void reset_instance_for_tests();

    int shoot = 15;                    // cannon shots left in this level
    bool shootcheck = false;           // the cannon fired; firing-camera effects clear it
    int enemy = 0;                     // enemy vessels sunk in this level
    float playerhealth = 1.0f;         // health fraction drawn on levels 7 and 10
    float barfilling = 1.0f;           // fill fraction of the player health bar
    bool blink = false;                // the countdown is in its last 15 s and blinks
    bool startinggame = false;         // carried, unused
    bool distance = false;             // carried, unused
    bool firsttimetag = true;          // the guidance tag has not been shown yet in this level
    bool showtag = true;               // guidance tags may be shown
    bool playername = false;           // a player name was entered on the older front end
    bool up = false;                   // an up control is held
    bool down = false;                 // a down control is held (or a freeze volume holds the lifter)
    bool forwad = false;               // carried, unused
    int rings_collected = 0;           // rings collected in this level
    bool falling = false;              // the player crashed or fell (the rider ragdolls)
    bool selection = false;            // carried, unused
    bool b_ExitDialogEnable = false;   // carried, unused
    bool FadeProcess = false;          // set by the first fade-in to finish in this run; never cleared
    int popcheck = 0;                  // failure latch: 1 once a failure of this level was handled
    bool b_IsFirstTime = false;        // carried, unused
    bool b_HeadLightStatus = false;    // cleared at level start; nothing reads it
    bool b_GearBoxFlag1 = false;       // cleared at level start; nothing reads it
    bool b_GearBoxFlag2 = false;       // cleared at level start; nothing reads it
    bool b_IsDialogOpened = false;     // a dialog is open (written only)
    bool b_IsMenuDialogOpened = false; // carried, unused
    bool b_IsTimeEnable = false;       // the countdown runs
    bool b_IsGameOver = false;         // the countdown went below zero: no level-complete dialog any more
    bool b_IsDialogEnabled = false;    // carried, unused
    int a = 1;                         // level-8 stage step of the level-end cut scene; only ever 1
    int count = 0;                     // stage counter of multi-stop levels (1 at level start)
    int check1 = 0;                    // outcome claim: 0 none, 1 time over shown, 2 win claimed while stopped
    bool time = false;                 // stop flag: time over
    bool gamemanger = false;           // carried, unused
    bool pause = false;                // stop flag: the pause dialog is open
    bool timeover = false;             // read by the pause button; nothing sets it
    bool check = false;                // read by the level-9/10 cut scenes; nothing sets it
    int i_AcceleratorValue = 0;        // cleared at level start; nothing reads it
    int i_CurrentLevel = 1;            // the level being played, 1-based
    int i_GameMode = 1;                // 1 timed mission play, 2 free play
    bool ARROW = false;                // read by the guidance arrow; nothing sets it
    float f_Munites = 0.0f;            // whole minutes of the remaining time (display)
    float f_Seconds = 0.0f;            // whole seconds within the minute (display)
    float timer = 30.0f;               // remaining level time, seconds
    float f_Miliseconds = 0.0f;        // carried, unused
    int i = 1;                         // control mode or stage: 1 ship/first, 2 cannon/lifting/second, 3 third
    ObjectRef go_SpeedText;            // "BusSpeed"
    ObjectRef go_Level1;
    ObjectRef go_Level2;
    ObjectRef go_Level3;
    ObjectRef go_Level4;
    ObjectRef go_Level5;
    ObjectRef go_Level6;
    ObjectRef go_Level7;
    ObjectRef go_Level8;
    ObjectRef go_Level9;
    ObjectRef go_Level10;
    ObjectRef go_Level11;
    ObjectRef go_Level12;
    ObjectRef go_Level13;
    ObjectRef go_Level14;
    ObjectRef go_Level15;
    ObjectRef go_Mission;      // "CurrentMission"
    ObjectRef go_MissionImage; // "BgMission"
    ObjectRef go_MainCamera;   // "VehMainCamera", the driving camera
    ObjectRef go_Timer;        // "TimerBg", hidden in free play
    ObjectRef charCamera;      // "M_Camera"
    ObjectRef go_Level1Camera;
    ObjectRef go_Level2Camera;
    ObjectRef go_Level3Camera;
    ObjectRef go_Level4Camera;
    ObjectRef go_Level5Camera;
    ObjectRef go_Level6Camera;
    ObjectRef go_Level7Camera;
    ObjectRef go_Level8Camera;  // never filled
    ObjectRef go_Level9Camera;  // never filled
    ObjectRef go_Level10Camera; // never filled
    ObjectRef go_OverlayCamera; // "overlayCamera", draws the 2D interface and the dialogs
    bool gamewin = false;       // the level's goal was reached
    bool gameover = false;      // stop flag: the level failed
    int indicate = 1;           // which finish camera the finish handler shows; only 1 is ever set
    int bus_Number = 0;         // vehicle chosen on the older front end
    int current_Color = 1;      // written by the older front end
    float f_Timer = 0.0f;       // carried, unused
    int cars = 0;               // active vehicle: 0 the vessel `position`, 1 the truck `truck`
    bool level1 = false;        // carried, unused
    bool level2 = false;        // carried, unused

    // The field holding the level root of level n (1..15); null for any other n
    static ObjectRef GameManager::*level_root(int n);
    // The field holding the cut-scene camera n (1..10); null for any other n
    static ObjectRef GameManager::*level_camera(int n);
    // The name of a scene-object field ("go_Level4"), for miss lines and the summary; null for a member that is
    // not one of them
    static const char* field_name(ObjectRef GameManager::*field);

    // Every field under its own name; scene-object fields as the object's name or null
    nlohmann::json to_json() const;

private:
    GameManager() = default;
};

} // namespace th
