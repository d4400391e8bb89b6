#pragma once
// The sliding level selection: eight pages side by side on the strip "Item", one on show at a time. The arrows
// slide the strip by 8 units while the page art ("animation1" .. "animation8") animates; where the strip ends
// up decides which arrows come back. The page number is the level offered; Play loads the gameplay scene for it
// unless its lock flag reads locked. Lock markers cover levels 2 to 8 until their flags open.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class SelectionScene : public Behaviour {
public:
    std::vector<ObjectRef> locked; // element k: the lock marker of level k + 2
    ObjectRef loading;             // loading screen
    ObjectRef back;                // previous-page arrow
    ObjectRef next;                // next-page arrow
    ObjectRef play;                // play button
    ObjectRef backlev;             // back-to-menu button

    // Page n lies at strip x = -8 (n - 1)
    static constexpr float kPageStep = 8.0f;
    static constexpr float kLastPageX = -56.0f;

    void start() override;

    void nextB();
    void backb();
    void LoadNextlevel();
    void backlevel();
    void finalss();
    void finalsss();
    // Completions of the forward and backward slides
    void finals();
    void final();
    void arrowmethod();

    int page() const { return pNum; }
    bool sliding_forward() const { return check1; }
    bool sliding_back() const { return check2; }

    static void describe(TypeInfo<SelectionScene>& t);

private:
    void play_animations(int from, int to);
    void stop_animations(int from, int to);
    void slide(float dx, const char* completion);

    int pNum = 1;
    bool check1 = false;
    bool check2 = false;
};

} // namespace th
