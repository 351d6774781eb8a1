#pragma once
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace bf {

/// Where the UI draws to, in window pixels from the top-left corner (y grows downwards). The
/// window implementation draws with Dear ImGui; tests record the calls.
class UiPainter {
public:
    virtual ~UiPainter() = default;
    /// Fills a convex polygon; antiAliased softens its edges (off for pieces of a larger shape).
    virtual void fillConvex(const Vector2* points, int count, const Color& color, bool antiAliased) = 0;
    /// Strokes a polyline.
    virtual void strokePolyline(const Vector2* points, int count, bool closed, const Color& color, float thickness) = 0;
    /// Draws one run of text, its top-left corner at topLeft, sizePx tall.
    virtual void text(const Vector2& topLeft, std::string_view text, float sizePx, bool bold, const Color& color) = 0;
    /// The width and height a run of text takes.
    virtual Vector2 measureText(std::string_view text, float sizePx, bool bold) const = 0;
};

}  // namespace bf
