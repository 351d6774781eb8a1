/*
 * Answers questions about a UI rectangle by asking UiLayout for the object's placement, and turns
 * a wanted size or a new parent back into sizeDelta and anchoredPosition. The queries differ when
 * there is no placement: rect and canvasRect fall back to the object's own settings, while
 * screenRect returns false.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace bf {

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}
BF_REGISTER_COMPONENT(RectTransform)

namespace {
// The parent's rectangle in its own space, or nothing when this object is not under a canvas.
bool parentLocal(const RectTransform& rt, UiRect& out) {
    Transform* parent = rt.transform()->parent();
    // A root canvas has no parent rectangle to be measured against, even when its object sits
    // below another one.
    if (rt.gameObject()->getComponent<Canvas>() && rt.gameObject()->getComponent<Canvas>()->isRootCanvas()) return false;
    UiPlacement p;
    if (!parent || !UiLayout::placementOf(parent->gameObject(), p)) return false;
    out = p.local;
    return true;
}
}  // namespace

void RectTransform::setSize(const Vector2& s) {
    UiRect parent;
    Vector2 span;
    if (parentLocal(*this, parent)) span = Vector2::scale(parent.size(), anchorMax - anchorMin);
    // The size is the anchors' span plus sizeDelta, so the span comes off. In a parent 800 wide,
    // anchors 0.25 to 0.75 span 400, and asking for 500 stores 100.
    sizeDelta = s - span;
}

Vector2 RectTransform::size() const { return rect().size(); }

UiRect RectTransform::rect() const {
    UiPlacement p;
    if (UiLayout::placementOf(gameObject(), p)) return p.local;
    // Outside a canvas: as laid out in an empty parent.
    return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

UiRect RectTransform::canvasRect() const {
    UiPlacement p;
    if (UiLayout::placementOf(gameObject(), p)) return p.canvasRect();
    return rect();
}

bool RectTransform::screenRect(UiRect& out) const {
    UiPlacement p;
    if (!UiLayout::placementOf(gameObject(), p)) return false;
    return UiLayout::toScreen(p.canvas, p.canvasRect(), out);
}

Canvas* RectTransform::canvas() const { return UiLayout::rootCanvasOf(gameObject()); }

void RectTransform::setParentKeepingRect(Transform* newParent) {
    UiPlacement before;
    // Read before the move, since setParent changes what the placement is worked out from.
    const bool placed = UiLayout::placementOf(gameObject(), before);
    transform()->setParent(newParent, true);
    UiPlacement parent;
    if (!placed || !newParent || !UiLayout::placementOf(newParent->gameObject(), parent)) return;
    // Points on different root canvases cannot be compared, and the parent's scale is a divisor
    // below. The object has already moved by now; only its rectangle settings stay as they were.
    if (parent.canvas != before.canvas || parent.scale.x == 0 || parent.scale.y == 0) return;
    const UiRect r = before.canvasRect();
    const Vector3 own = transform()->localScale();
    const Vector2 scale = Vector2::scale(parent.scale, {own.x, own.y});
    if (scale.x == 0 || scale.y == 0) return;
    // The pivot's canvas point, back in the new parent's own space.
    const Vector2 pivotCanvas = r.pointAt(pivot);
    const Vector2 pivotLocal{(pivotCanvas.x - parent.origin.x) / parent.scale.x,
                             (pivotCanvas.y - parent.origin.y) / parent.scale.y};
    const Vector2 a0 = parent.local.pointAt(anchorMin), a1 = parent.local.pointAt(anchorMax);
    const Vector2 span = a1 - a0;
    const Vector2 size{r.width / scale.x, r.height / scale.y};
    // A canvas width of 300 at a combined scale of 2 is 150 own units; with a span of 100,
    // sizeDelta becomes 50.
    sizeDelta = size - span;
    anchoredPosition = pivotLocal - (a0 + Vector2::scale(span, pivot));
}

}  // namespace bf
