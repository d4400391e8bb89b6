#pragma once
// Hides and restores the on-screen controls when a level ends (the caller picks the variant by the control
// mode), runs the level-2 hand-over (the first vessel burns, the screen fades, a cut scene plays, the second
// vessel is handed over), the level-11 intro, and the outcome after both enemy ships are sunk. It owns the
// cut-scene flag that stops the countdown. Lives on "GamePlay" beside the director.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace th {

template <class T> class TypeInfo;
template <class Owner> struct Fade;

class controlshide : public Behaviour {
public:
    std::vector<ObjectRef> controls;  // the four driving widgets; hidden by scaling to zero
    ObjectRef toopcontrols;           // the cannon control panel
    ObjectRef shipbtn;                // switches to ship mode
    ObjectRef topobtn;                // switches to cannon mode
    ObjectRef ship;                   // the player's first vessel (rigid body)
    ObjectRef map;                    // the minimap panel, carrying the minimap
    ObjectRef ani;                    // the cut scene shown by animation()
    ObjectRef came;                   // a camera rig switched off at the end of the fade-out
    ObjectRef boatship;               // the second vessel handed over in ending()
    ObjectRef cam1;                   // the follow camera
    ObjectRef playerbar;              // the player's health bar
    ObjectRef cam2;                   // a second camera
    std::vector<ObjectRef> ships;     // 0 is switched off when the fade starts
    std::vector<ObjectRef> fies;      // effects; 1 is the level-2 burning effect
    std::vector<ObjectRef> arr;       // minimap markers: 0 carries an icon; 1-2 (level 2), 3-5 (level 11)
    std::vector<ObjectRef> playerarr; // 0 carries the player's minimap icon
    bool fir = false;                 // run-time: set by fire()
    ObjectRef Explosion;              // declared, not used
    float tranparancy = 0.0f;         // alpha of the fade-out; default 0
    float tranparancy1 = 1.0f;        // alpha of the fade-in; default 1
    ObjectRef fadeImg;                // full-screen image whose alpha is faded
    bool check = false;               // run-time: the level-2 sequence has started
    bool cutScene = false;            // run-time: a cut scene runs (the countdown stops)

    static Ref<controlshide> instance;

    void awake() override;
    void update() override;
    void on_destroy() override;

    void shipcontrols();
    void toopcontrol();
    void unhidecontrol();
    void fire();
    void animation();
    void ending();
    void wait();
    void fad();
    Routine fadeOut();
    Routine fadeIn();

    static void describe(TypeInfo<controlshide>& t);

private:
    static Fade<controlshide> fade_fields();
    void dark_screen();
    void hide_pause_button();
};

} // namespace th
