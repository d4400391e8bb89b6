#pragma once
// The bonus course: a shore track where the motorbike races computer-driven bikes to a finish line, and a
// water course where the jet ski flies through the slow-motion and stunt zones. The course keeper switches the
// touch pedals and the follow camera between the two vehicles, runs the pause popup and the back key, and opens
// the outcome dialog when the ridden vehicle crosses its finish.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class Text;

class MiniGameCourse : public Behaviour {
public:
    ObjectRef bike;                // the motorbike ridden on the shore track
    ObjectRef jetski;              // the jet ski of the water course
    ObjectRef camera;              // the follow camera
    std::vector<ObjectRef> pedals; // the touch pedals that drive the ridden vehicle
    ObjectRef bikeStart;           // where the motorbike waits
    ObjectRef jetskiStart;         // where the jet ski waits
    ObjectRef hud;                 // pedals and buttons, hidden while a dialog is up
    ObjectRef popups;              // children: 0 pause, 1 course complete
    Ref<Text> resultText;          // the line of the course-complete dialog

    static Ref<MiniGameCourse> instance;

    void awake() override;
    void update() override;
    void on_destroy() override;

    // Bound to the course buttons and the popups
    void RideBike();
    void RideJetSki();
    void PauseBtnUp();
    void ResumeBtnUp();
    void ReplayBtnUp();
    void MenuBtnUp();

    // A racer crossed the finish of `course` ("Bike" or "JetSki")
    void finish_crossed(SceneObject& racer, const std::string& course);

    // The state summary of headless runs
    const std::string& course() const { return course_; }
    bool finished() const { return finished_; }
    int place() const { return place_; }
    bool slow_motion_entered() const { return slow_entered_; }
    bool slow_motion_left() const { return slow_left_; }

    static void describe(TypeInfo<MiniGameCourse>& t);

private:
    void ride(SceneObject* vehicle, SceneObject* start, const std::string& course);
    void show_popup(int index);
    SceneObject* ridden() const;
    std::string course_ = "Bike";
    bool finished_ = false;
    bool paused_ = false;
    int place_ = 0;
    int ahead_ = 0; // computer bikes over the line before the player
    bool slow_entered_ = false;
    bool slow_left_ = false;
};

// Adds the bonus course's state to a run's summary ("minigame"), when the course is loaded
void write_minigame_state(nlohmann::json& summary);

} // namespace th
