#pragma once
// Beats its object's scale up and back while enabled: the pulse on a level button that invites a tap.
// Disabling it stops the beat and puts the scale back where it was.
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/tween/ease.h"

namespace th {

class TweenPulse : public Behaviour {
public:
    // Peak scale as a multiple of the scale when the pulse was enabled; default 1.15
    float scale_factor = 1.15f;
    // Seconds from rest to peak (and again back); default 0.5
    float duration = 0.5f;
    // Curve of each half beat; default in_out_sine
    Ease ease = Ease::InOutSine;

    static void describe(TypeInfo<TweenPulse>& t);

    void on_enable() override;
    void on_disable() override;

private:
    Vec3 rest_scale_{1.0f, 1.0f, 1.0f};
    bool pulsing_ = false;
};

} // namespace th
