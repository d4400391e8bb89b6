#pragma once
// The director of the gameplay scene, on the object "GamePlay" beside `controlshide`. At the scene's start it
// resets the per-level shared state, arranges the scene for the level (vehicle, placement, buttons, map
// icons), gathers the named scene objects, hides every level root and cut-scene camera, arms the countdown and
// shows the level's root. It owns the popup set (0 pause, 1 time over, 2 level complete, 3 final complete,
// 4 failed), the small sound operations, pause and resume, the outcome dialogs and the buttons that leave the
// level.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

#include "game/state/outcome.h"

namespace th {

template <class T> class TypeInfo;
class AudioSource;
class SoundsManager;
enum class SoundsLocation;
struct DirectorItem;
struct LevelRow;

class GameController : public Behaviour, public OutcomeDialogs {
public:
    // -- Designer-set fields (scene objects unless noted) -----------------------------------------
    ObjectRef water;                        // the sea surface; cannonballs ignore collisions with it
    ObjectRef popups;                       // container of the five popups, in popup order
    std::vector<ObjectRef> popupsArray;     // run-time: the children of `popups`
    Ref<AudioSource> enemyShipDistroySound; // played when a cannonball sinks an enemy vessel
    ObjectRef cambtn;                       // no use
    ObjectRef map;                          // the minimap panel (carries the minimap)
    ObjectRef plane;                        // no use
    ObjectRef position;                     // the player's vessel (rigid body, damage handler)
    ObjectRef cam;                          // the follow camera
    ObjectRef cam1;                         // ship-view camera: shown in ship mode on vessel levels
    std::vector<ObjectRef> controls;        // driving widgets 0..3 (3 = throttle slider), 4 = third-stage brake
    std::vector<ObjectRef> mapicon;         // minimap icons 0..11
    std::vector<ObjectRef> levels;          // no use
    ObjectRef panel;                        // the briefing panel
    ObjectRef storybg;                      // no use
    ObjectRef truck;                        // the second player vehicle (rigid body)
    ObjectRef liftercontrol;                // no use
    ObjectRef shipbtn;                      // ship-mode button
    ObjectRef toopbtn;                      // cannon-mode button
    ObjectRef topocontrol;                  // cannon control panel
    ObjectRef moneybox;                     // the cargo shown on truck levels
    ObjectRef sails;                        // the vessel's sails, hidden on level 4
    ObjectRef playerbar;                    // health bar of levels 7 and 10
    std::vector<ObjectRef> cars;            // 0, 1 hidden per level; 0..4 minimap targets of the briefing
    std::vector<ObjectRef> playericon;      // player icons on the minimap 0..5
    bool adscheck = false;                  // run-time: one-shot latch of ads() and ads1()
    ObjectRef PlayerShip;                   // bodies that pause freezes
    ObjectRef PlayerBoat;
    ObjectRef tex;      // no use
    ObjectRef tex1;     // no use
    ObjectRef bar;      // no use
    ObjectRef ta;       // scaled to zero by pause and the outcome dialogs
    ObjectRef bar1;     // no use
    ObjectRef indicate; // an on-screen indicator hidden by indicat() and the failed dialog
    ObjectRef indicat1; // no use

    // Cleared on replay and next level; nothing sets them
    static bool gameover;
    static bool levelcomplet;
    // The director of the current gameplay scene: set at start, cleared when it goes
    static GameController* instance;

    // The store page opened by rateus(); a setting ("store_page" in content/settings.json)
    static std::string store_page_address();

    // -- Level setup (game_controller_setup.cpp) -------------------------------------------------
    void start() override;
    void GetLevels();
    void SetLevels();
    void OnStartLevel();
    void okbtn();
    void checking();
    void FreeLevelUp();

    // -- Popup set and sounds (game_controller_popups.cpp) ----------------------------------------
    void popupsArrayCalling();
    void onPopup(int popupNumber);
    void offPopup();
    void onSounds();
    void offSounds();
    void onSpecificSound(AudioSource* a);
    void buttonclick();

    // -- Pause and resume (game_controller_pause.cpp) --------------------------------------------
    void PauseBtnUp();
    void ResumeBtnUp();
    void EnableTimeScale();
    void DisableTimeScale();
    void times1();
    void times11();
    void resetcar();
    void camercc();
    void indicat();

    // -- Outcomes (game_controller_outcomes.cpp) --------------------------------------------------
    void update() override;
    void ShowLevelCompleteDialog() override;
    void ShowTimeOver() override;
    void ShowGameOverDialog();
    void ShowLevelOverDialog();
    void startAdDelay();
    Routine ISAdDelay();
    void ads();
    void ads1();

    // -- Leaving the level (game_controller_leaving.cpp) ------------------------------------------
    void NextLevelBtnUp();
    void NextBtnActive();
    void ReplayBtnUp();
    void MenuBtnUp();
    void rateus();
    void ShowNewLevelInstructions();

    // -- Timer (game_controller_setup.cpp) ---------------------------------------------------------
    void timeing();

    void on_destroy() override;

    // Run-time state, read by tests and the end-of-run summary
    bool win_shown() const { return win; }
    bool countdown_armed() const { return start_; }
    int gui_width() const { return guiWidth; }
    // Indices of the popups that are active
    std::vector<int> active_popup_indices() const;

    static void describe(TypeInfo<GameController>& t);

private:
    // "=3" for level 3, the analytics value of a level
    static std::string level_text(int level);
    // The preferences "Sound" and "Vibration" are on (1)
    static bool sound_on();
    static bool vibration_on();
    // The sound manager, or null (its steps are skipped)
    static SoundsManager* sound_manager();

    void arrange_level(const LevelRow& row);
    // Shows or hides a director object the level table names
    void set_item_active(const DirectorItem& item, bool on);
    void hide_controls_for_outcome();
    // Outcome dialogs: time stops and the listener goes quiet, but the dialog's cue stays audible
    void quiet_for_dialog(Ref<AudioSource> SoundsManager::*cue);
    // The cue, when the sound manager exists (and, for `only_with_sound`, "Sound" is 1), and a vibration if allowed
    void play_outcome_cue(SoundsLocation cue, bool only_with_sound);
    // Failure dialogs: the minimap, the ship view (and the indicator) go, the vehicles freeze, the controls hide
    void freeze_for_failure(bool hide_indicator);
    void hide_controls_for_pause();
    // The field of the active vehicle: `truck` when GameManager.cars is not 0, else `position`
    static ObjectRef GameController::*active_vehicle();
    void set_follow_camera(SceneObject* target, float distance, float height);
    void set_minimap_target(SceneObject* target);

    bool andHandBrake = false;
    bool ontime = true;
    int guiWidth = 0;
    bool isChecked = true;
    bool over = false;
    bool win = false;
    bool start_ = false; // the `start` flag: the countdown has been armed in this scene
};

} // namespace th
