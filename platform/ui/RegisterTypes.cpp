/*
 * Makes the UI component classes and the sprite names known, so that scene data can refer to both
 * by name.
 */
#include "platform/ui/RegisterTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIBurstEffect.h"
#include "platform/ui/UIParticleEffect.h"
#include "platform/ui/WorldLabel.h"

namespace bf {

void registerUiTypes() {
    // The returned type is not used, only the call counts. A new component class needs its own
    // line here besides its BF_REGISTER_COMPONENT.
    Button::staticType();
    Canvas::staticType();
    Image::staticType();
    RectTransform::staticType();
    SafeArea::staticType();
    Slider::staticType();
    Text::staticType();
    UIBurstEffect::staticType();
    UIParticleEffect::staticType();
    WorldLabel::staticType();
    // Image sprites in scene data resolve by name.
    SpriteLibrary::install();
}

}  // namespace bf
