/*
 * Makes an object's scale beat back and forth while the component is enabled. on_enable records
 * the rest scale and starts an endless ping-pong tween; on_disable acts only if that tween
 * started.
 */
#include "engine/tween/tween_pulse.h"

#include "engine/core/scene_object.h"
#include "engine/tween/tween_service.h"

namespace th {

void TweenPulse::describe(TypeInfo<TweenPulse>& t) {
    t.field("scale_factor", &TweenPulse::scale_factor); // multiple of the rest scale, default 1.15
    t.field("duration", &TweenPulse::duration);         // seconds per half beat, default 0.5
    t.field("ease", &TweenPulse::ease);                 // curve name, default "in_out_sine"
}

void TweenPulse::on_enable() {
    TweenService* service = tweens_if_any();
    if (!service) {
        return;
    }
    rest_scale_ = transform().local_scale();
    TweenRequest beat;
    beat.to(rest_scale_ * scale_factor);
    beat.duration = duration;
    beat.ease = ease;
    beat.loop = Loop::PingPong;
    beat.local = true;
    pulsing_ = service->scale(object(), beat);
}

void TweenPulse::on_disable() {
    if (!pulsing_) {
        return;
    }
    pulsing_ = false;
    if (TweenService* service = tweens_if_any()) {
        service->stop(object(), TweenKind::Scale);
    }
    // The tween may stop mid-beat; without this, the next on_enable would record that size as the
    // rest scale.
    transform().set_local_scale(rest_scale_);
}

} // namespace th
