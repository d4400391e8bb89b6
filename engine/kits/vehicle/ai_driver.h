#pragma once
// Drives the VehicleController on its object along a list of waypoints: enemy vessels, traffic, the ramming
// car. While an AI driver is on the object the controller ignores the on-screen pedals; switched off, it
// lets go of the gas and brakes to a stop.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;
class VehicleController;
struct DriveInput;

class AiDriver : public Behaviour {
public:
    bool driving = true;                   // on/off; default on
    std::vector<Ref<Transform>> waypoints; // visited in order
    float speed = 30.0f;                   // kit units (km/h), capped by the vehicle's top speed; default 30
    bool loop = true;                      // after the last waypoint go back to the first; default true
    float reach_distance = 4.0f;           // m; a waypoint this close counts as reached; default 4
    float full_steer_angle = 30.0f;        // degrees off the heading that get full steering; default 30

    void set_driving(bool on) { driving = on; }
    bool is_driving() const { return driving; }
    // Index of the waypoint it is heading for
    int current_waypoint() const { return index_; }
    // Waypoints reached so far, counting laps
    int reached_count() const { return reached_; }
    // Not looping and the last waypoint is behind it
    bool finished() const { return finished_; }
    // Heads for waypoint `index` next
    void restart(int index = 0);

    // Called by the controller each physics step
    void steer_vehicle(const VehicleController& vehicle, DriveInput& out);

    static void describe(TypeInfo<AiDriver>& t);

private:
    int index_ = 0;
    int reached_ = 0;
    bool finished_ = false;
};

} // namespace th
