#pragma once
// The arrival check of the sailing stages. When the player's ship comes within the level's radius of this
// object, the ship and a second vessel (a ferry, a supply ship) are frozen, the screen fades to black and
// back while the ship controls are put away, and the level-complete dialog follows.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace th {

template <class T> class TypeInfo;
template <class Owner> struct Fade;

class echeckingdistanc : public Behaviour {
public:
    float zDist = 0.0f;          // run-time: distance from the player to this object
    ObjectRef player;            // the player's ship (rigid body)
    std::vector<ObjectRef> ship; // 0: a second vessel frozen with the player
    float tranparancy = 0.0f;    // alpha of the fade-out so far
    float tranparancy1 = 1.0f;   // alpha of the fade-in so far
    ObjectRef fadeImg;           // full-screen image whose alpha is faded
    bool check = false;          // run-time: the arrival has fired

    void awake() override;
    void update() override;
    Routine fadeOut();
    Routine fadeIn();
    void wait();

    // The arrival radius of a level; 0 where the check never fires
    static float arrival_radius(int level);

    static void describe(TypeInfo<echeckingdistanc>& t);

private:
    Fade<echeckingdistanc> fade_fields();
    // Once black: the ship controls are put away; once clear again: the outcome half a second later
    void dark_screen();
    void closing();
    bool warned_no_player_ = false;
};

} // namespace th
