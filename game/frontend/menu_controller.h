#pragma once
// The main menu: the scene the app starts in. It asks once for acceptance of the privacy policy, opens the sound
// manager's settings panel, offers rating the app, confirms exit, and starts the game by loading the
// level-selection screen. At its start it gives the settings their first values, starts the ads facade and
// shows the banner.
//
// The back key opens the exit confirmation, but only while the bare menu is in front.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class MenuController : public Behaviour {
public:
    static Ref<MenuController> instance;

    std::vector<ObjectRef> MainMenu; // the menu's elements, shown and hidden together
    ObjectRef Policy_Panel;          // privacy policy, with accept and open-policy buttons
    ObjectRef Exit_Panel;            // exit confirmation, with yes and no buttons

    void awake() override;
    void start() override;
    void update() override;

    void PlayBtn();
    void RateUSBtn();
    void MainToSettings();
    void settings_Ok();
    void PolicyBtn();
    void PolicyAcceptBtn();
    void OpenPrivacyBtn();
    void ExitYes();
    void ExitNo();
    // The on-screen exit button: what the back key does (a desktop has no back key on the device)
    void ExitBtn();

    void OnMainMenu(bool IsActive);
    void OnStartPolicyPanel();
    void buttonClick();

    // True while the bare menu is in front (the back key opens the exit panel only then)
    bool is_main_menu() const { return isMainMenu; }
    bool is_duplicate() const { return duplicate_; }

    static void describe(TypeInfo<MenuController>& t);

private:
    void open_exit_panel();

    bool isMainMenu = false;
    bool duplicate_ = false;
};

} // namespace th
