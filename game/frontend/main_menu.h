#pragma once
// The older main menu, built on named objects it animates with tweens: the title "Title" drops and spins in,
// "BtnPlay" and "BtnRate" slide into place, "Quitpanel" slides in on the back key, and the strip "Experiment"
// of four vehicles is browsed with arrows. Choosing a vehicle stores its number and loads the next scene.
// Buttons are accepted only from 0.5 s after the intro. It never touches the preference store.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class MainMenu : public Behaviour {
public:
    // Not read by the code
    std::vector<ObjectRef> levelpanel;
    std::vector<ObjectRef> menuPanel;
    std::vector<ObjectRef> busOrder;
    std::vector<ObjectRef> bgs;
    std::vector<ObjectRef> quit_Panel;
    int truck_num = 1;      // vehicle on show on the strip, 1..4
    int current_Screen = 1; // screen counter; lowered by backBUtton, read by nothing else

    void start() override;
    void update() override;

    void PlayBtnUp();
    void RateBtnUp();
    void FunBtnUp();
    void backBUtton();
    void car1();
    void car2();
    void car3();
    void car4();
    void rightArrow();
    void leftArrow();
    void quit_Yes();
    void quit_No();
    void Exit();
    // Timed call: buttons are accepted from now on
    void wait();

    bool accepting() const { return check; }

    static void describe(TypeInfo<MainMenu>& t);

private:
    void choose(int bus);
    void intro(float title_seconds, bool bounce);

    bool check = false;
};

} // namespace th
