/*
 * Draws a sprite, or a plain rectangle, cut to the fill amount. drawSprite() settles the picture's
 * area, asks UiGeometry for the convex regions the fill leaves visible, and clips each piece from
 * SpriteLibrary against them. Geometry stays in local coordinates with y up until toScreen
 * converts it just before painting.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiPainter.h"

namespace bf {

Image::Image() { SpriteLibrary::install(); }

void Image::reflect(TypeBuilder<Image>& t) {
    reflectGraphic(t);
    t.field("sprite", &Image::sprite)
        .field("fillAmount", &Image::fillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect);
}
BF_REGISTER_COMPONENT(Image)

bool Image::setSprite(const std::string& name) {
    if (name.empty()) {
        sprite = {};
        return true;
    }
    // Looked up before anything is assigned, so an unknown name leaves the current sprite in
    // place.
    auto s = SpriteLibrary::find(name);
    if (!s) {
        Log::warning("No sprite named \"" + name + "\"");
        return false;
    }
    sprite.name = name;
    sprite.asset = std::move(s);
    return true;
}

// Taken from the loaded asset, not from sprite.name, so a reference whose asset is not set gives
// an empty name.
std::string Image::spriteName() const { return sprite.asset ? sprite.asset->name() : std::string(); }

float Image::fill() const { return std::clamp(fillAmount, 0.0f, 1.0f); }

void Image::paint(UiPainter& painter, const UiPaintArgs& args) const {
    drawSprite(painter, sprite.asset.get(), args.rect, multiply(color, args.tint), args.unit, preserveAspect, fillMethod,
               fillOrigin, fillClockwise, fill());
}

void Image::drawSprite(UiPainter& painter, const Sprite* s, const UiRect& rect, const Color& base, float unit,
                       bool preserveAspect, FillMethod method, int origin, bool clockwise, float amount) {
    if (base.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
    // The area the picture fills, in pixels from the rectangle's bottom-left corner.
    UiRect area{0.0f, 0.0f, rect.width, rect.height};
    // Centres a square with the shorter side: a 200x100 rectangle gives a 100x100 area starting at
    // x = 50. Sliced sprites and plain rectangles still fill the whole rectangle.
    if (preserveAspect && s && !s->sliced()) {
        const float side = std::min(area.width, area.height);
        area = {(area.width - side) * 0.5f, (area.height - side) * 0.5f, side, side};
    }
    // No regions means that nothing is visible. A single region that is empty means no cut at all,
    // and the pieces are then used without clipping.
    const auto regions = UiGeometry::fillRegions(method, origin, clockwise, amount, area.width, area.height);
    if (regions.empty()) return;
    const bool whole = regions.size() == 1 && regions[0].empty();
    // Local (y up) to window pixels (y down).
    const float left = rect.x + area.x, bottom = rect.y + rect.height - area.y;
    std::vector<Vector2> screen;
    // Returns a pointer into the one shared buffer, valid only until the next call, so each result
    // is painted straight away. With rect.y = 10, height 100 and area.y = 0, bottom is 110 and a
    // local y of 30 lands at 80.
    auto toScreen = [&](const std::vector<Vector2>& pts) {
        screen.resize(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) screen[i] = {left + pts[i].x, bottom - pts[i].y};
        return screen.data();
    };
    for (const SpritePiece& piece : SpriteLibrary::build(s, area.width, area.height, unit)) {
        const Color c = multiply(piece.color, base);
        if (c.a <= 0.0f) continue;
        if (piece.convex) {
            // A fill may need several convex regions, so one piece can be painted in several
            // parts. Clipping can leave fewer than three points, which is no area to paint. Edges
            // are smoothed only with a single region, since smoothed edges between neighbouring
            // parts would show as a seam.
            for (const ConvexRegion& r : regions) {
                auto clipped = whole ? piece.points : UiGeometry::clip(piece.points, r);
                if (clipped.size() >= 3)
                    painter.fillConvex(toScreen(clipped), static_cast<int>(clipped.size()), c, regions.size() == 1);
            }
            continue;
        }
        // The painter fills only convex shapes, so a non-convex piece is cut into triangles. They
        // are drawn without smoothing, as their shared inner edges would otherwise show.
        for (const auto& tri : UiGeometry::triangulate(piece.points)) {
            std::vector<Vector2> t(tri.begin(), tri.end());
            for (const ConvexRegion& r : regions) {
                auto clipped = whole ? t : UiGeometry::clip(t, r);
                if (clipped.size() >= 3) painter.fillConvex(toScreen(clipped), static_cast<int>(clipped.size()), c, false);
            }
        }
        // Softens the outline of a whole non-convex shape (its pieces are drawn without smoothing).
        if (whole) painter.strokePolyline(toScreen(piece.points), static_cast<int>(piece.points.size()), true, c, 1.0f);
    }
}

}  // namespace bf
