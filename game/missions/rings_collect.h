#pragma once
// A ring of a ring course. The first thing to pass through it counts it: the shared ring count goes up, a
// sound plays and the course's marker sequence moves on by one (the marker passed goes, the next appears,
// on some levels moved to a level-specific place). Every frame the course's pointer is turned toward the
// next marker.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace th {

template <class T> class TypeInfo;

class rings_collect : public Behaviour {
public:
    static constexpr int kLastPointed = 16; // the pointer follows the markers up to this count

    std::vector<ObjectRef> arrows;  // the course's marker sequence 0..25, the same on every ring
    ObjectRef sound;                // carries the audio source played when the ring is passed
    std::vector<ObjectRef> indicat; // pointers; 0 is turned toward the next marker
    bool once = false;              // run-time: this ring has counted

    void awake() override;
    void update() override;
    void on_trigger_enter(Collider& other) override;

    void pass() { once = true; }
    void coins() {}
    void levelClear() {}

    static void describe(TypeInfo<rings_collect>& t);

private:
    void advance_markers(int n);
    bool warned_ = false;
};

// Turns `indicat[0]` toward `arrows[n]` for the current ring count n of 0..16 (shared by the rings and the
// ring arrow); a missing entry is reported once through `warned`
void point_at_next_marker(const Component& who, const std::vector<ObjectRef>& arrows,
                          const std::vector<ObjectRef>& indicat, bool& warned);

} // namespace th
