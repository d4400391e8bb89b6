#pragma once
// Checked operations on the interface: renderers, buttons, the HUD, sliders and images (miss lines as in
// checked_report.h). A null object counts as already reported; a missing component is reported.
#include "engine/core/scene_object.h"

#include "game/state/checked_report.h"

namespace th::checked {

// The object's first renderer
void set_renderer(const Component& who, SceneObject* object, bool on);
// The object's button behaviour (a sprite button or a button)
void set_button(const Component& who, SceneObject* object, bool on);
// The HUD: the renderers of "TimerText", "TimerBg" and "PauseBtn", and (when `button_too`) the pause button
void set_hud(const Component& who, bool on, bool button_too = true);
// The slider on the object (set as code does: its change binding fires)
void set_slider(const Component& who, SceneObject* object, float value);
// The alpha of the image on the object, its colour otherwise unchanged
void set_image_alpha(const Component& who, SceneObject* object, float alpha);

} // namespace th::checked
