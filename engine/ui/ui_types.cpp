/*
 * Fills a type registry with the UI component classes, storing each under the string name it can
 * later be found by.
 */
#include "engine/ui/ui_types.h"

#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_bindings.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_animation.h"
#include "engine/ui/sprite_button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_rect.h"

namespace th {

void register_ui_types(TypeRegistry& r) {
    // "UiRect" is the first name added below, so finding it means an earlier call already ran and
    // the whole list is skipped. New types belong after this check.
    if (r.find("UiRect")) return;
    r.add<UiRect>("UiRect");
    r.add<Canvas>("Canvas");
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<TextMesh>("TextMesh");
    r.add<Sprite>("Sprite");
    r.add<ClippedSprite>("ClippedSprite");
    r.add<SpriteAnimation>("SpriteAnimation");
    r.add<SpriteButton>("SpriteButton");
    r.add<Button>("Button");
    r.add<PointerBindings>("PointerBindings");
    r.add<Slider>("Slider");
    r.add<Toggle>("Toggle");
    r.add<InputField>("InputField");
}

} // namespace th
