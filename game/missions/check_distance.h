#pragma once
// The parking check on a parking spot. While the player's vehicle stands within 5 units of the spot, turned
// the right way, an on-screen bar fills; a full bar freezes the vehicle, hides the driving controls and runs
// the level's finish for that stop: a cut-scene prop, the next stop of a multi-stop delivery, or the
// level-complete dialog. Leaving the spot by 15 units or more clears the bar.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class checkDistance : public Behaviour {
public:
    static constexpr float kFillRate = 1.25f;
    static constexpr float kZone = 5.0f;           // the bar fills within this distance
    static constexpr float kClearDistance = 15.0f; // at this distance or more the bar is cleared
    static constexpr float kSidewaysZone = 3.0f;   // levels 3 and 5: the sideways pass
    static constexpr float kHeadingOffset = 170.0f;

    float speed = kFillRate;         // fill rate; always reset to 1.25 at creation
    ObjectRef bar;                   // the progress bar
    ObjectRef filling;               // the bar's fill, a clipped sprite
    ObjectRef player;                // the player's vehicle (rigid body)
    ObjectRef map;                   // the minimap panel, shown again by unhide()
    std::vector<ObjectRef> camers;   // stage groups 0..5
    std::vector<ObjectRef> anim;     // cut-scene props 0..7, each with an animation
    std::vector<ObjectRef> points;   // stop markers 0..5
    std::vector<ObjectRef> controls; // the driving controls: hide() uses 0..3, unhide() restores 0..2
    float increse = 0.0f;            // run-time: fill progress
    float zDist = 0.0f;              // run-time: distance from the player to the spot
    bool check1 = false;             // run-time: stage latches
    bool check2 = false;
    bool check3 = false;
    float y_euler = 0.0f; // run-time: player yaw - own yaw - 170, not wrapped

    void awake() override;
    void update() override;

    void hide();
    void unhide();
    void free();
    void free1();
    void free2();
    void wait();
    void complete();
    void wait1();
    void wait2();
    void showChart() {}

    // The height (upright pass) or width (sideways pass) of the fill's clip rectangle
    float fill_height() const;
    float fill_width() const;

    static void describe(TypeInfo<checkDistance>& t);

private:
    // One pass of the zone test; true when the bar is full
    bool fill_pass(float low, float high, bool sideways);
    void set_clip(float x_extent, float y_extent);
    void show_bar(bool on);
    bool bar_shown() const;
    void show_anim(int k, bool play);
    void play_anim(int k);

    Vec4 clip_{0.0f, 0.0f, 1.0f, 0.0f}; // the fill's clip rectangle as last set (x, y, width, height)
    bool warned_no_player_ = false;
};

} // namespace th
