/*
 * Computes where UI objects lie and converts between canvas units and window pixels. placementOf
 * climbs from an object to its outermost canvas, takes that canvas's rectangle from rootPlacement,
 * then applies childPlacement down the chain, each step building on the one before. Nothing is
 * cached, so each query uses the current transforms and window size. Canvas y grows upwards and
 * window y downwards, which is why the conversions flip it.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/UiScreen.h"

namespace bf {

UiRect UiLayout::place(const UiRect& parent, const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot,
                       const Vector2& anchoredPosition, const Vector2& sizeDelta, Vector2* pivotPoint) {
    const Vector2 a0 = parent.pointAt(anchorMin);
    const Vector2 a1 = parent.pointAt(anchorMax);
    const Vector2 span = a1 - a0;
    // sizeDelta is added to the distance between the anchors, so it is the full size when they
    // coincide and a margin when they are apart. With anchors at the corners of a 400 by 300
    // parent at the origin, a centred pivot, no offset and a sizeDelta of (-20, -20), the size is
    // 380 by 280, the pivot lands at (200, 150) and the rectangle starts at (10, 10).
    const Vector2 size = span + sizeDelta;
    const Vector2 p = a0 + Vector2::scale(span, pivot) + anchoredPosition;
    if (pivotPoint) *pivotPoint = p;
    return {p.x - pivot.x * size.x, p.y - pivot.y * size.y, size.x, size.y};
}

bool UiLayout::rootPlacement(Canvas* canvas, UiPlacement& out) {
    if (!canvas || !canvas->isRootCanvas()) return false;
    out = UiPlacement{};
    out.canvas = canvas;
    if (canvas->isWorldSpace()) {
        Vector2 size{100.0f, 100.0f}, pivot{0.5f, 0.5f};
        // A world-space root has no parent rectangle to stretch in, so sizeDelta is its whole
        // size, laid out around the pivot. Without a RectTransform it is 100 by 100 and centred.
        if (auto* rt = canvas->gameObject()->getComponent<RectTransform>()) size = rt->sizeDelta, pivot = rt->pivot;
        out.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    } else {
        Vector2 size = canvas->canvasSize(static_cast<float>(UiScreen::width()), static_cast<float>(UiScreen::height()));
        out.local = {0.0f, 0.0f, size.x, size.y};
    }
    return true;
}

UiPlacement UiLayout::childPlacement(const UiPlacement& parent, const GameObject* child) {
    const RectTransform* rt = child->getComponent<RectTransform>();
    // Such a child adds no placement of its own; objects below it are laid out against the
    // parent's rectangle.
    if (!rt) return parent;
    // A safe area measures the anchors from the parent's rectangle less its margin.
    const SafeArea* safe = child->getComponent<SafeArea>();
    const UiRect within = safe && safe->enabled() ? safe->inset(parent.local) : parent.local;
    Vector2 p;
    UiRect r = place(within, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta, &p);
    UiPlacement out;
    out.canvas = parent.canvas;
    // The pivot becomes the child's origin, scaled by the parent's scale only; the child's own
    // scale acts around that pivot. With the parent at origin (10, 10) and scale 2, a pivot at
    // (50, 20) gives (110, 50).
    out.origin = parent.origin + Vector2::scale(p, parent.scale);
    Vector3 s = child->transform()->localScale();
    out.scale = Vector2::scale(parent.scale, {s.x, s.y});
    // Stored relative to the pivot, the frame in which grandchildren are placed next.
    out.local = {r.x - p.x, r.y - p.y, r.width, r.height};
    return out;
}

Canvas* UiLayout::rootCanvasOf(const GameObject* go) {
    Canvas* top = nullptr;
    // Climbs all the way without stopping at the first canvas, so the outermost one wins over
    // nested ones.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (Canvas* c = t->gameObject()->getComponent<Canvas>()) top = c;
    return top;
}

bool UiLayout::placementOf(const GameObject* go, UiPlacement& out) {
    std::vector<const GameObject*> chain;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) chain.push_back(t->gameObject());
    // The top-most canvas in the chain is the root.
    size_t rootIndex = chain.size();
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i]->getComponent<Canvas>()) rootIndex = i;
    if (rootIndex == chain.size()) return false;
    if (!rootPlacement(chain[rootIndex]->getComponent<Canvas>(), out)) return false;
    // The chain runs from the object upwards, so counting down goes from the root's child to the
    // object itself. For the root canvas the loop does not run.
    for (size_t i = rootIndex; i-- > 0;) out = childPlacement(out, chain[i]);
    return true;
}

float UiLayout::pixelsPerUnit(const Canvas* canvas) {
    if (!canvas || canvas->isWorldSpace()) return 1.0f;
    return canvas->screenScale(static_cast<float>(UiScreen::width()), static_cast<float>(UiScreen::height()));
}

bool UiLayout::toScreen(const Canvas* canvas, const Vector2& c, Vector2& px) {
    if (!canvas) return false;
    if (canvas->isWorldSpace()) return UiScreen::project(canvas->transform()->transformPoint({c.x, c.y, 0.0f}), px);
    const float s = pixelsPerUnit(canvas);
    // At 2 pixels per unit in a window 1080 high, (100, 50) becomes (200, 980).
    px = {c.x * s, static_cast<float>(UiScreen::height()) - c.y * s};
    return true;
}

bool UiLayout::toScreen(const Canvas* canvas, const UiRect& r, UiRect& out) {
    if (!canvas) return false;
    if (!canvas->isWorldSpace()) {
        const float s = pixelsPerUnit(canvas);
        // The top edge in canvas units becomes the smaller window y, hence r.y + r.height.
        out = {r.x * s, static_cast<float>(UiScreen::height()) - (r.y + r.height) * s, r.width * s, r.height * s};
        return true;
    }
    // Projection can tilt the rectangle, so all four corners are projected and their bounding box
    // is returned. One corner that fails to project fails the whole call.
    const Vector2 corners[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
    Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (const Vector2& c : corners) {
        Vector2 p;
        if (!toScreen(canvas, c, p)) return false;
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    out = UiRect::fromMinMax(mn, mx);
    return true;
}

bool UiLayout::fromScreen(const Canvas* canvas, const Vector2& px, Vector2& c) {
    // A window point alone does not fix a point on a world-space canvas, so only screen canvases
    // are converted back.
    if (!canvas || canvas->isWorldSpace()) return false;
    const float s = pixelsPerUnit(canvas);
    c = {px.x / s, (static_cast<float>(UiScreen::height()) - px.y) / s};
    return true;
}

}  // namespace bf
