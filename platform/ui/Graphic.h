#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/math/Color.h"
#include "platform/ui/UiRect.h"

namespace bf {

class RectTransform;
class UiPainter;

/// What a UI element needs to draw itself this frame.
struct UiPaintArgs {
    /// The element's rectangle in window pixels (x, y top-left).
    UiRect rect;
    /// Window pixels per canvas unit.
    float unit = 1.0f;
    /// A colour multiplied into the element's own (a button's pressed or disabled tint).
    Color tint = Color::white();
};

/// Base of the UI elements that draw something in their rectangle (images, texts): a colour, and
/// whether a pointer over it hits it (and the button or slider above it).
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    /// Whether pointers hit this element.
    bool raycastTarget = true;

    /// Draws the element; only called for shown elements.
    virtual void paint(UiPainter& painter, const UiPaintArgs& args) const = 0;
    /// This object's RectTransform, or nullptr.
    RectTransform* rectTransform() const;

    /// Lists the settings every graphic has (for the reflect of derived classes).
    template <typename T>
    static void reflectGraphic(TypeBuilder<T>& t) {
        t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    }
};

/// Component-wise product of two colours.
inline Color multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace bf
