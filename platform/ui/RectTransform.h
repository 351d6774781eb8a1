#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UiRect.h"

namespace bf {

class Canvas;

/// The rectangle of a UI object inside its parent's rectangle. Anchors are fractions of the
/// parent's rectangle (equal anchors pin a point, different ones stretch); the pivot is the point
/// of this rectangle (0..1) that sits at the anchors plus anchoredPosition; sizeDelta is the size
/// beyond the anchors' span. Canvas units, y up. The object's Transform gives the hierarchy (the
/// parent, sibling order: later siblings are on top) and a scale about the pivot; its position
/// and rotation are not used. A UI object without a RectTransform fills its parent.
class RectTransform : public Component {
    BF_COMPONENT(RectTransform)
public:
    static constexpr ComponentKind kComponentKind = ComponentKind::Plain;
    /// The settings scenes give (and the state dump shows).
    static void reflect(TypeBuilder<RectTransform>& t);

    /// Lower-left anchor, as a fraction of the parent's rectangle.
    Vector2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor, as a fraction of the parent's rectangle.
    Vector2 anchorMax{0.5f, 0.5f};
    /// The point of this rectangle (fractions of its size) placed at the anchors plus anchoredPosition.
    Vector2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from its anchor point, in canvas units.
    Vector2 anchoredPosition;
    /// Size beyond the anchors' span (the full size when the anchors meet).
    Vector2 sizeDelta{100.0f, 100.0f};

    /// Sets both anchors.
    void setAnchors(const Vector2& min, const Vector2& max) { anchorMin = min, anchorMax = max; }
    /// Makes the rectangle this size with the present anchors.
    void setSize(const Vector2& size);
    /// The size in canvas units (of its own space, before scaling).
    Vector2 size() const;
    /// The rectangle in its own space: the pivot at the origin.
    UiRect rect() const;
    /// The rectangle in its root canvas's units (scales of the objects above included).
    UiRect canvasRect() const;
    /// The rectangle in window pixels (x, y top-left; a world canvas: the projected bounds);
    /// false when it is on no canvas, or on a world canvas with no camera or behind it.
    bool screenRect(UiRect& out) const;
    /// The root canvas this rectangle is laid out on, or nullptr.
    Canvas* canvas() const;
    /// Moves the object under another parent keeping where it is on the canvas: its anchors stay,
    /// its position and size delta are worked out again (the UI form of keeping the world position).
    void setParentKeepingRect(Transform* newParent);
};

}  // namespace bf
