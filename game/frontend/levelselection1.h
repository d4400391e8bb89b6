#pragma once
// The card level selection: twelve level cards on a carousel, three on show at the slots left, centre and
// right; the arrows shift the window by one card. It opens with the current level in the left slot, as far as
// the twelve cards allow. Levels 2 to 12 carry a lock marker until their lock flag opens. Choosing an open card
// starts loading the gameplay scene at once behind a filling bar; a locked card does nothing.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
struct AsyncLoad;

class levelselection1 : public Behaviour {
public:
    std::vector<ObjectRef> levels;  // the cards in level order; element k shows level k + 1
    int levelselect = 0;            // the chosen level
    std::vector<ObjectRef> locked;  // element k: the lock marker of level k + 2
    std::vector<ObjectRef> play;    // not read
    ObjectRef loading;              // loading screen
    ObjectRef bg;                   // background panel
    ObjectRef sele;                 // not read
    ObjectRef filling;              // loading bar (an image whose fill amount runs 0..1)
    ObjectRef back;                 // previous arrow
    ObjectRef next;                 // next arrow
    ObjectRef play1;                // play button
    std::shared_ptr<AsyncLoad> bar; // not assigned by this screen

    // Slot positions: x of the left, centre and right card, and the y every card takes
    static constexpr float kSlotX[3] = {-550.0f, 0.0f, 550.0f};
    static constexpr float kSlotY = -49.8f;

    void start() override;
    void update() override;

    void select(int pNum);
    void Play();
    void backlevl();
    void next1();
    void back1();
    void stop();
    void stop1();
    void stop2();
    void starting();
    void wait();

    int window_start() const { return i; }
    int forward_moves() const { return a; }
    bool loading_started() const { return isok; }

    static void describe(TypeInfo<levelselection1>& t);

private:
    // Hides the cards before `s` and puts cards s..s+2 in the slots; `show_first_two` false leaves the
    // visibility of cards s and s+1 as it is
    void place_window(int s, bool show_first_two = true);

    int i = 0;
    int a = 0;
    int level = 1;
    bool isok = false;
};

} // namespace th
