#pragma once
#include "platform/math/Vector2.h"
#include "platform/ui/UiRect.h"

namespace bf {

class Canvas;
class GameObject;

/// Where a UI object sits: its root canvas and the map from the object's own space (the pivot at
/// the origin) to canvas units: canvasPoint = origin + scale * localPoint.
struct UiPlacement {
    Canvas* canvas = nullptr;
    Vector2 origin;
    Vector2 scale{1.0f, 1.0f};
    /// The object's rectangle in its own space.
    UiRect local;

    /// The object's rectangle in canvas units.
    UiRect canvasRect() const {
        return {origin.x + local.x * scale.x, origin.y + local.y * scale.y, local.width * scale.x,
                local.height * scale.y};
    }
};

/// The rectangle layout rules and the way from canvas units to window pixels.
class UiLayout {
public:
    /// A rectangle placed in its parent's rectangle by the layout rule (anchors, pivot, position,
    /// size delta); pivotPoint receives where its pivot lands.
    static UiRect place(const UiRect& parent, const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot,
                        const Vector2& anchoredPosition, const Vector2& sizeDelta, Vector2* pivotPoint = nullptr);
    /// The placement of a root canvas itself; false for a canvas that is not a root.
    static bool rootPlacement(Canvas* canvas, UiPlacement& out);
    /// The placement of a child object inside its parent's placement.
    static UiPlacement childPlacement(const UiPlacement& parent, const GameObject* child);
    /// The placement of any object below a canvas (walking up to its root canvas); false when none.
    static bool placementOf(const GameObject* go, UiPlacement& out);
    /// The top-most canvas above an object (or on it), or nullptr.
    static Canvas* rootCanvasOf(const GameObject* go);

    /// Window pixels per canvas unit of a screen canvas (world canvases: 1).
    static float pixelsPerUnit(const Canvas* canvas);
    /// A point in canvas units to window pixels (top-left origin); false for a world canvas seen
    /// from no camera, or a point behind it.
    static bool toScreen(const Canvas* canvas, const Vector2& canvasPoint, Vector2& pixels);
    /// A canvas rectangle to window pixels (x, y top-left); world canvases give the projected bounds.
    static bool toScreen(const Canvas* canvas, const UiRect& canvasRect, UiRect& pixels);
    /// Window pixels to canvas units of a screen canvas; false for a world canvas.
    static bool fromScreen(const Canvas* canvas, const Vector2& pixels, Vector2& canvasPoint);
};

}  // namespace bf
