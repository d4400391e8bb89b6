#pragma once
// The level-selection screen of the main path. One button per level; the levels the unlock counter
// "LevelsUnlocked" has opened are clickable and lose their lock icon (each button's first child). Choosing a
// level stores its number, shows its story and enables Next; Next shows the loading screen, offers an
// interstitial and loads the gameplay scene. The back key and the back button return to the main menu.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace th {

template <class T> class TypeInfo;
class Button;

class SelectionController : public Behaviour {
public:
    ObjectRef Loading;                     // the loading screen
    ObjectRef Loading_Txt;                 // loading text while the device is offline
    ObjectRef LoadingAd_Txt;               // loading text while online (an advert may follow)
    ObjectRef LevelStoryContainer;         // parent of the story panels, one child per level in level order
    std::vector<ObjectRef> LevelStory;     // run-time: the story panels
    ObjectRef LevelContainer;              // parent of the level buttons, one child per level in level order
    std::vector<Ref<Button>> LevelButtons; // run-time: the level buttons; index k is level k + 1
    Ref<Button> Next;                      // continue; its pulse runs only while it is clickable

    void start() override;
    void update() override;

    void levelSetting(int levelNum);
    void NextSceneBtn();
    void BackSceneBtn();

    void LevelBtnArray();
    void StoryArray();
    void LevelsUnlocking();
    void NextBtnIntractable();
    void showStory(int i);
    void OnBtnClick();
    void SetLoadingText();
    // Starts LoadingWait; nothing calls it, and the routine ignores the scene name
    void LoadingScreen(const std::string& SceneName, float TimeToLoad);
    Routine LoadingWait(std::string SceneName, float TimeToLoad);

    bool level_chosen() const { return LevelBtnClicked; }

    static void describe(TypeInfo<SelectionController>& t);

private:
    bool LevelBtnClicked = false;
};

} // namespace th
