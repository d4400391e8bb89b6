/*
 * Turns elapsed time into an index into the frame list and writes the id found there to the sprite
 * on the same object. Starting resets the clock and shows the first frame at once; each update
 * then advances the clock and touches the sprite only when the index changes.
 */
#include "engine/ui/sprite_animation.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/ui/sprite.h"

namespace th {

void SpriteAnimation::describe(TypeInfo<SpriteAnimation>& t) {
    t.field("frames", &SpriteAnimation::frames);                         // list of sprite ids
    t.field("fps", &SpriteAnimation::fps);                               // default 12
    t.field("loop", &SpriteAnimation::loop);                             // default true
    t.field("play_automatically", &SpriteAnimation::play_automatically); // default false
    t.field("ignore_time_scale", &SpriteAnimation::ignore_time_scale);   // default false
    t.method("play", &SpriteAnimation::play);
    t.method("stop", &SpriteAnimation::stop);
}

void SpriteAnimation::play() {
    if (playing_) return;
    playing_ = true;
    time_ = 0.0f;
    frame_ = 0;
    show_frame();
}

void SpriteAnimation::stop() {
    playing_ = false;
}

void SpriteAnimation::on_enable() {
    if (play_automatically) play();
}

void SpriteAnimation::update() {
    // The negated test also stops on a NaN fps. An empty list must not get past here, as the
    // modulo below would divide by zero.
    if (!playing_ || frames.empty() || !(fps > 0.0f)) return;
    time_ += ignore_time_scale ? clock().unscaled_delta_time() : clock().delta_time();
    auto n = static_cast<int>(frames.size());
    // Keep the clock small so a long-running loop does not lose precision
    if (loop) time_ = std::fmod(time_, static_cast<float>(n) / fps);
    auto index = static_cast<int>(std::floor(time_ * fps));
    if (loop) {
        // Rounding in the product can still give n itself, which wraps to 0.
        index %= n;
    } else if (index >= n) {
        // With 4 frames at 12 fps, index 4 comes up after a third of a second; frame 3 stays, and
        // clearing playing_ lets play start over.
        index = n - 1;
        playing_ = false;
    }
    if (index != frame_) {
        frame_ = index;
        show_frame();
    }
}

void SpriteAnimation::show_frame() {
    if (frames.empty()) return;
    auto* sprite = object().get_component<BaseSprite>();
    if (!sprite) {
        if (!reported_missing_) log::debug("ui", "object '" + object().path() + "': sprite animation without a sprite");
        reported_missing_ = true;
        return;
    }
    // The modulo keeps the index valid if the list was shortened: frame 5 of 3 shows entry 2.
    sprite->sprite_id = frames[static_cast<size_t>(frame_) % frames.size()];
}

} // namespace th
