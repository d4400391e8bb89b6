#pragma once
// The sea-map level selection. Twelve level buttons stand on a chart; levels 2 to 12 carry a lock marker until
// their lock flag opens. A ship marker sails along a waypoint path from the previous level's harbour to the
// current level's, where `boatmove` stops it and the buttons up to it come alive. Choosing an open level
// shows its picture and the play button; Play loads the gameplay scene in the background behind a filling bar.
//
// The screen reads the lock flags only, never the unlock counter.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
struct AsyncLoad;

class levelselection : public Behaviour {
public:
    ObjectRef next;                 // next arrow
    ObjectRef back;                 // previous arrow
    ObjectRef play1;                // play button, shown while an open level is chosen
    ObjectRef storybg;              // story picture (a sprite; its id is the level number minus 1)
    ObjectRef ship;                 // the ship marker, with a path mover
    ObjectRef path;                 // the drawn route; hidden on level 1
    std::vector<ObjectRef> levels;  // element k: the sprite button (with a pulse) of level k + 1
    int levelselect = 0;            // the chosen level
    std::vector<ObjectRef> locked;  // element k: the lock marker of level k + 2
    ObjectRef loading;              // loading screen
    ObjectRef bg;                   // background panel
    ObjectRef sele;                 // not read
    ObjectRef filling;              // loading bar (a clipped sprite)
    std::shared_ptr<AsyncLoad> bar; // run-time: the background load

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

    // Arrow bookkeeping and loading state (tests)
    int arrow_i() const { return i; }
    int arrow_a() const { return a; }
    int arrow_level() const { return level; }
    bool loading_started() const { return isok; }

    static void describe(TypeInfo<levelselection>& t);

private:
    void place_ship(int L);

    int i = 0;
    int a = 0;
    int level = 1;
    bool isok = false;
};

} // namespace th
