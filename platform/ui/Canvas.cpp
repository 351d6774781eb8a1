/*
 * Works out how many window pixels one canvas unit covers, and from that the canvas size in units.
 * Also finds the top-most canvas by walking up the parents.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/GameObject.h"

namespace bf {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("renderMode", &Canvas::renderMode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("uiScaleMode", &Canvas::uiScaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("screenMatchMode", &Canvas::screenMatchMode)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor);
}
BF_REGISTER_COMPONENT(Canvas)

float Canvas::screenScale(float width, float height) const {
    // A reference side of zero or less would break the divisions below, so it is handled like a
    // constant pixel size.
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (width <= 0 || height <= 0) return 1.0f;
    if (screenMatchMode == CanvasScreenMatch::Expand) {
        Vector2 ref = referenceResolution;
        // Turns the reference to the window's orientation. With a 1280x720 reference, a 1080x1920
        // window compares against 720x1280 and gets scale 1.5. A square window counts as
        // landscape.
        if ((height > width) != (ref.y > ref.x)) std::swap(ref.x, ref.y);
        return std::min(width / ref.x, height / ref.y);
    }
    const float m = matchWidthOrHeight < 0 ? 0.0f : (matchWidthOrHeight > 1 ? 1.0f : matchWidthOrHeight);
    const float lw = std::log2(width / referenceResolution.x);
    const float lh = std::log2(height / referenceResolution.y);
    // Blending in log space makes opposite ratios cancel out: a width ratio of 2 and a height
    // ratio of 0.5 at m = 0.5 give 1, where a plain average would give 1.25.
    return std::exp2(lw + (lh - lw) * m);
}

Vector2 Canvas::canvasSize(float width, float height) const {
    const float s = screenScale(width, height);
    return {width / s, height / s};
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Canvas* Canvas::rootCanvas() const {
    Canvas* top = const_cast<Canvas*>(this);
    // Does not stop at the first canvas found: each higher one replaces it, so the last match is
    // the root.
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (Canvas* c = t->gameObject()->getComponent<Canvas>()) top = c;
    return top;
}

}  // namespace bf
