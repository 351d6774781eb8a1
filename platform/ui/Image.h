#pragma once
#include <string>

#include "platform/ui/FillMethod.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace bf {

/// A picture in a UI rectangle: a sprite from the sprite library by name (none: a plain
/// rectangle), tinted by colour, and cut by the fill amount (a bar, a clock hand).
class Image : public Graphic {
    BF_COMPONENT(Image)
public:
    /// An image with no sprite (a plain rectangle), white, fully filled.
    Image();
    /// The settings scenes give (and the state dump shows).
    static void reflect(TypeBuilder<Image>& t);

    /// The picture, by name in the sprite library; empty: a plain rectangle.
    AssetRef<Sprite> sprite;
    /// 0: nothing shown, 1: all of it (values outside are clamped when drawn).
    float fillAmount = 1.0f;
    /// How the fill amount cuts the picture.
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Which side the fill starts from (see FillMethod).
    int fillOrigin = 0;
    /// The direction radial fills turn.
    bool fillClockwise = true;
    /// Draws the picture square, centred in its rectangle, instead of stretched.
    bool preserveAspect = false;

    /// Shows the library sprite of that name (empty: none); false with a warning when there is no such sprite.
    bool setSprite(const std::string& name);
    /// The shown sprite's name, or empty.
    std::string spriteName() const;
    /// The fill amount clamped to 0..1.
    float fill() const;

    /// Draws the sprite tinted and cut by the fill.
    void paint(UiPainter& painter, const UiPaintArgs& args) const override;

    /// Draws a sprite (nullptr: a plain rectangle) into a pixel rectangle, cut by a fill.
    static void drawSprite(UiPainter& painter, const Sprite* sprite, const UiRect& rect, const Color& color, float unit,
                           bool preserveAspect = false, FillMethod method = FillMethod::Horizontal, int origin = 0,
                           bool clockwise = true, float amount = 1.0f);
};

}  // namespace bf
