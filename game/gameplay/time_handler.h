#pragma once
// The level countdown on the HUD. Each frame it lowers GameManager.timer by the scaled frame time, derives the
// minutes and seconds shown, and in the last 15 seconds pulses its frame, blinks red and ticks. A cut scene
// (controlshide.cutScene) freezes the count. Going below zero fails the level as a backstop; the director ends
// the level with time over at one second left.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

#include "game/state/checked_report.h"

namespace th {

template <class T> class TypeInfo;
class AudioSource;
class TextMesh;

class TimeHandler : public Behaviour {
public:
    Ref<TextMesh> timer; // the countdown text; its object carries the tick audio source and the blink text
    ObjectRef time;      // the frame that pulses in the last 15 seconds

    void awake() override;
    void update() override;
    Routine blinkEffect();

    // "04:05"; a negative value keeps its minus sign ("-01:-01")
    static std::string format_time(float minutes, float seconds);

    bool warning_started() const { return check; }

    static void describe(TypeInfo<TimeHandler>& t);

private:
    // The countdown text and the object carrying it, the pulsing frame and the tick source; a miss is reported
    // the first time only, as these are looked up every frame
    TextMesh* text();
    SceneObject* text_object();
    SceneObject* frame();
    AudioSource* tick();
    void set_colour(const Color& c);
    bool check = false;
    checked::Once once_;
};

} // namespace th
