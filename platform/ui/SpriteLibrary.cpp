/*
 * Holds the named sprites, connects them to the lookup of assets by name, and turns a sprite into
 * coloured polygons for a given area. After install, names in scene data go through find into
 * table, a map filled once on first use. build picks a recipe by shape and gathers its pieces in a
 * Builder, mostly in unit coordinates with y up that are scaled to the area. Sprites keep no
 * geometry, so each build works its outlines out anew.
 */
#include "platform/ui/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/Reflect.h"
#include "platform/math/Mathf.h"
#include "platform/math/SymbolShapes.h"
#include "platform/ui/UiGeometry.h"

namespace bf {

namespace {

struct Entry {
    const char* name;
    SpriteShape shape;
};

// The names are the keys of the map, so they must be unique; a repeated one would replace the
// earlier sprite. A new shape needs an entry here and a case in build. Symbol has none, because
// its sprites come from SymbolShapes.
const Entry kSprites[] = {
    {"Square", SpriteShape::Square},   {"Rounded", SpriteShape::Rounded},     {"Pill", SpriteShape::Pill},
    {"Panel", SpriteShape::Panel},     {"Button", SpriteShape::Button},       {"Circle", SpriteShape::Circle},
    {"Ring", SpriteShape::Ring},       {"Heart", SpriteShape::Heart},         {"HeartEmpty", SpriteShape::HeartEmpty},
    {"Star", SpriteShape::Star},       {"StarEmpty", SpriteShape::StarEmpty}, {"Coin", SpriteShape::Coin},
    {"Arrow", SpriteShape::Arrow},     {"Lock", SpriteShape::Lock},           {"Check", SpriteShape::Check},
    {"Play", SpriteShape::Play},       {"Home", SpriteShape::Home},           {"Restart", SpriteShape::Restart},
    {"Skip", SpriteShape::Skip},       {"Gear", SpriteShape::Gear},           {"Close", SpriteShape::Close},
    {"Gift", SpriteShape::Gift},       {"Cart", SpriteShape::Cart},           {"Swatch", SpriteShape::Swatch},
    {"Speaker", SpriteShape::Speaker}, {"Music", SpriteShape::Music},         {"Trophy", SpriteShape::Trophy},
};

// Filled on the first call and kept from then on, so every lookup of one name shares the same
// Sprite object.
const std::map<std::string, std::shared_ptr<Sprite>>& table() {
    static const std::map<std::string, std::shared_ptr<Sprite>> t = [] {
        std::map<std::string, std::shared_ptr<Sprite>> m;
        for (const Entry& e : kSprites) m[e.name] = std::make_shared<Sprite>(e.name, e.shape);
        for (const std::string& s : SymbolShapes::names())
            m["Sym" + s] = std::make_shared<Sprite>("Sym" + s, SpriteShape::Symbol);
        return m;
    }();
    return t;
}

const Color kGold{1.0f, 0.80f, 0.16f};
const Color kDarkGold{0.90f, 0.60f, 0.08f};
const Color kGrey{0.40f, 0.40f, 0.46f};
const Color kLightGrey{0.62f, 0.62f, 0.68f};
const Color kInk{0.28f, 0.28f, 0.34f};

// Angles run counter-clockwise with y up: 0 points right, 90 points up.
Vector2 dirDeg(float deg) { return {std::cos(deg * Mathf::Deg2Rad), std::sin(deg * Mathf::Deg2Rad)}; }

// Builds pieces in unit space (0..1 on both axes) and scales them to the area.
class Builder {
public:
    // The shorter side is kept as the measure for stroke thickness.
    Builder(float w, float h) : w_(w), h_(h), m_(std::min(w, h)) {}

    // Takes unit coordinates, while pixels takes points already scaled to the area. Mixing them up
    // gives a shape about a pixel big or one far too large.
    void poly(std::vector<Vector2> unit, const Color& c) { pixels(scaled(std::move(unit)), c); }
    void pixels(std::vector<Vector2> pts, const Color& c) {
        if (pts.size() < 3) return;
        // Recipes may list their points in either direction; each piece leaves here with a signed
        // area that is not negative.
        if (UiGeometry::signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
        // Worked out before the points are moved into the piece.
        bool convex = UiGeometry::isConvex(pts);
        out.push_back({std::move(pts), c, convex});
    }
    void rect(float x0, float y0, float x1, float y1, const Color& c) { poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c); }
    // The radii are fractions of each side, so equal ones give a circle only in a square area; 0.5
    // and 0.5 in 200 by 100 fill it as an ellipse.
    void ellipse(float cx, float cy, float rx, float ry, const Color& c, int seg = 40) {
        poly(UiGeometry::ellipse({cx, cy}, rx, ry, seg), c);
    }
    /// A stroke whose thickness is a fraction of the shorter side.
    void stroke(const std::vector<Vector2>& unit, float thickness, bool closed, const Color& c) {
        // The path is scaled before it is stroked, so the line is equally thick in all directions:
        // 0.1 in an area of 200 by 100 is 10 pixels everywhere.
        for (auto& piece : UiGeometry::stroke(scaled(unit), thickness * m_, closed)) pixels(std::move(piece), c);
    }

    std::vector<SpritePiece> out;

private:
    std::vector<Vector2> scaled(std::vector<Vector2> unit) const {
        for (auto& p : unit) p = {p.x * w_, p.y * h_};
        return unit;
    }
    float w_, h_, m_;
};

// Samples a heart curve at 48 points and then fits it into the unit square, lobes up and tip down.
std::vector<Vector2> heartOutline() {
    std::vector<Vector2> pts;
    const int n = 48;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < n; ++i) {
        float t = 2.0f * Mathf::PI * static_cast<float>(i) / n;
        float s = std::sin(t);
        float x = 16.0f * s * s * s;
        float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({x, y});
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // One span for both axes keeps the proportions. The curve is widest across, from -16 to 16, so
    // the span is 32 and x = 16 lands at 0.5 + 0.5 * 0.92 = 0.96.
    const float span = std::max(maxX - minX, maxY - minY);
    for (auto& p : pts)
        p = {0.5f + (p.x - (minX + maxX) * 0.5f) / span * 0.92f, 0.5f + (p.y - (minY + maxY) * 0.5f) / span * 0.92f};
    return pts;
}

// Ten points 36 degrees apart alternate between tip and notch, beginning with the tip straight up.
// The centre is at 0.46 because the lower tips reach less far than the top one: the star runs from
// about 0.07 to 0.94.
std::vector<Vector2> starOutline() {
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
        float r = i % 2 == 0 ? 0.48f : 0.2f;
        Vector2 d = dirDeg(90.0f + 36.0f * static_cast<float>(i));
        pts.push_back({0.5f + d.x * r, 0.46f + d.y * r});
    }
    return pts;
}

}  // namespace

std::shared_ptr<Sprite> SpriteLibrary::find(const std::string& name) {
    auto it = table().find(name);
    // An unknown name gives an empty pointer.
    return it == table().end() ? nullptr : it->second;
}

// Keeps the order of kSprites with the symbols after it, unlike the map in table, which sorts by
// name.
const std::vector<std::string>& SpriteLibrary::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (const Entry& e : kSprites) v.push_back(e.name);
        for (const std::string& s : SymbolShapes::names()) v.push_back("Sym" + s);
        return v;
    }();
    return n;
}

void SpriteLibrary::install() {
    // Only replaces two hooks, so repeating the call changes nothing. The second hook writes a
    // missing sprite as an empty name.
    AssetResolver<Sprite>::resolve = [](const std::string& name) { return find(name); };
    AssetResolver<Sprite>::nameOf = [](const Sprite* s) { return s ? s->name() : std::string(); };
}

// Pieces are listed from back to front: where two overlap, the later one belongs on top. Only the
// shapes that use unit have corners or borders of a set size; the others grow with the area.
std::vector<SpritePiece> SpriteLibrary::build(const Sprite* sprite, float w, float h, float unit) {
    Builder b(w, h);
    if (w <= 0.0f || h <= 0.0f) return {};
    const Color white = Color::white();
    // Without a sprite the area is a plain white square.
    const SpriteShape shape = sprite ? sprite->shape() : SpriteShape::Square;
    switch (shape) {
        case SpriteShape::Square: b.rect(0, 0, 1, 1, white); break;
        case SpriteShape::Rounded: b.pixels(UiGeometry::roundedRect(0, 0, w, h, 18.0f * unit), white); break;
        case SpriteShape::Pill: b.pixels(UiGeometry::roundedRect(0, 0, w, h, std::min(w, h) * 0.5f, 10), white); break;
        case SpriteShape::Swatch: b.pixels(UiGeometry::roundedRect(0, 0, w, h, std::min(w, h) * 0.2f), white); break;
        case SpriteShape::Panel: {
            // The inner radius is the outer one less the border, 21 against 26 at unit 1, so that
            // both corners curve around the same centre and the border stays even.
            const float r = 26.0f * unit, border = 5.0f * unit;
            b.pixels(UiGeometry::roundedRect(0, 0, w, h, r), Color{0.62f, 0.64f, 0.74f});
            b.pixels(UiGeometry::roundedRect(border, border, w - 2 * border, h - 2 * border, r - border), white);
            break;
        }
        case SpriteShape::Button: {
            // The face starts above the lip and leaves a darker strip at the bottom. The cap
            // spares low buttons: at a height of 20 and unit 1 the lip is 4, not 7.
            const float r = 20.0f * unit, lip = std::min(7.0f * unit, h * 0.2f);
            b.pixels(UiGeometry::roundedRect(0, 0, w, h, r), Color{0.70f, 0.70f, 0.72f});
            b.pixels(UiGeometry::roundedRect(0, lip, w, h - lip, r), white);
            break;
        }
        case SpriteShape::Circle: b.ellipse(0.5f, 0.5f, 0.5f, 0.5f, white, 48); break;
        // Half the thickness lies outside the path: 0.44 + 0.06 just reaches the edge of a square
        // area.
        case SpriteShape::Ring: b.stroke(UiGeometry::ellipse({0.5f, 0.5f}, 0.44f, 0.44f, 48), 0.12f, true, white); break;
        case SpriteShape::Heart: b.poly(heartOutline(), Color{0.95f, 0.25f, 0.35f}); break;
        case SpriteShape::HeartEmpty:
            b.poly(heartOutline(), kGrey);
            // The stroke runs along the edge of the fill. Half of it, 0.035, fits into the 0.04
            // left free by heartOutline.
            b.stroke(heartOutline(), 0.07f, true, kLightGrey);
            break;
        case SpriteShape::Star:
            b.poly(starOutline(), kGold);
            b.stroke(starOutline(), 0.05f, true, kDarkGold);
            break;
        case SpriteShape::StarEmpty:
            b.poly(starOutline(), kGrey);
            b.stroke(starOutline(), 0.05f, true, kLightGrey);
            break;
        case SpriteShape::Coin:
            b.ellipse(0.5f, 0.5f, 0.5f, 0.5f, kDarkGold, 40);
            b.ellipse(0.5f, 0.5f, 0.39f, 0.39f, kGold, 40);
            b.rect(0.44f, 0.27f, 0.56f, 0.73f, kDarkGold);
            b.ellipse(0.33f, 0.67f, 0.07f, 0.07f, Color{1.0f, 0.95f, 0.72f}, 12);
            break;
        case SpriteShape::Arrow:
            // The shaft runs on to 0.6, under the head that starts at 0.55, so no gap can show
            // between them.
            b.rect(0.08f, 0.4f, 0.6f, 0.6f, white);
            b.poly({{0.55f, 0.14f}, {0.94f, 0.5f}, {0.55f, 0.86f}}, white);
            break;
        case SpriteShape::Lock:
            // The half circle ends at y = 0.56, exactly the top of the body below.
            b.stroke(UiGeometry::arc({0.5f, 0.56f}, 0.2f, 0.0f, 180.0f, 12), 0.1f, false, white);
            // Scaled by hand and passed to pixels, because the corners need one radius in both
            // directions.
            b.pixels(UiGeometry::roundedRect(0.16f * w, 0.06f * h, 0.68f * w, 0.5f * h, std::min(w, h) * 0.08f), white);
            b.ellipse(0.5f, 0.36f, 0.065f, 0.065f, kInk, 12);
            b.rect(0.47f, 0.17f, 0.53f, 0.34f, kInk);
            break;
        case SpriteShape::Check:
            b.stroke({{0.14f, 0.52f}, {0.4f, 0.25f}, {0.86f, 0.76f}}, 0.15f, false, Color{0.30f, 0.86f, 0.36f});
            break;
        case SpriteShape::Play: b.poly({{0.26f, 0.14f}, {0.86f, 0.5f}, {0.26f, 0.86f}}, white); break;
        case SpriteShape::Home:
            b.poly({{0.06f, 0.52f}, {0.94f, 0.52f}, {0.5f, 0.93f}}, white);
            // The roof's base at 0.52 lies below the top of the walls at 0.54, which closes the
            // seam.
            b.rect(0.2f, 0.08f, 0.8f, 0.54f, white);
            b.rect(0.42f, 0.08f, 0.58f, 0.34f, kInk);
            break;
        case SpriteShape::Restart: {
            const Vector2 c{0.5f, 0.5f};
            // The arc from 40 to 320 degrees leaves a gap of 80 degrees on the right for the
            // arrowhead.
            const float r = 0.32f, end = 320.0f;
            b.stroke(UiGeometry::arc(c, r, 40.0f, end, 20), 0.11f, false, white);
            // p is the arc's end, n points outwards from the centre and t along the direction of
            // travel, so the head follows the arc if end changes.
            Vector2 p = c + dirDeg(end) * r, t = dirDeg(end + 90.0f), n = dirDeg(end);
            b.poly({p + n * 0.13f - t * 0.02f, p + t * 0.16f, p - n * 0.13f - t * 0.02f}, white);
            break;
        }
        case SpriteShape::Skip:
            b.poly({{0.1f, 0.2f}, {0.47f, 0.5f}, {0.1f, 0.8f}}, white);
            b.poly({{0.44f, 0.2f}, {0.81f, 0.5f}, {0.44f, 0.8f}}, white);
            b.rect(0.81f, 0.2f, 0.9f, 0.8f, white);
            break;
        case SpriteShape::Gear: {
            std::vector<Vector2> g;
            for (int k = 0; k < 8; ++k) {
                const float base = 45.0f * static_cast<float>(k);
                // Each tooth rises from radius 0.34 at 15 degrees before its middle to 0.48 at 9
                // degrees, and falls the same way. Teeth are 30 degrees wide at the foot with 15
                // between them, in one outline of 32 points.
                for (auto [da, r] : {std::pair{-15.0f, 0.34f}, {-9.0f, 0.48f}, {9.0f, 0.48f}, {15.0f, 0.34f}}) {
                    Vector2 d = dirDeg(base + da);
                    g.push_back({0.5f + d.x * r, 0.5f + d.y * r});
                }
            }
            b.poly(g, white);
            // The hub is a dark disc on top, not a hole, so it does not show what is behind the
            // picture.
            b.ellipse(0.5f, 0.5f, 0.14f, 0.14f, kInk, 20);
            break;
        }
        case SpriteShape::Close:
            b.stroke({{0.2f, 0.2f}, {0.8f, 0.8f}}, 0.16f, false, white);
            b.stroke({{0.2f, 0.8f}, {0.8f, 0.2f}}, 0.16f, false, white);
            break;
        case SpriteShape::Gift: {
            const Color red{0.92f, 0.26f, 0.32f}, lid{0.97f, 0.38f, 0.42f}, ribbon{1.0f, 0.86f, 0.22f};
            b.rect(0.12f, 0.06f, 0.88f, 0.58f, red);
            b.rect(0.06f, 0.56f, 0.94f, 0.72f, lid);
            // Added after box and lid, as it crosses both from 0.06 to 0.72.
            b.rect(0.44f, 0.06f, 0.56f, 0.72f, ribbon);
            b.ellipse(0.37f, 0.8f, 0.11f, 0.07f, ribbon, 16);
            b.ellipse(0.63f, 0.8f, 0.11f, 0.07f, ribbon, 16);
            break;
        }
        case SpriteShape::Cart:
            b.poly({{0.2f, 0.64f}, {0.28f, 0.32f}, {0.8f, 0.32f}, {0.92f, 0.64f}}, white);
            // The handle ends on the basket's lower left corner, so both must be moved together.
            b.stroke({{0.04f, 0.76f}, {0.15f, 0.76f}, {0.28f, 0.32f}}, 0.07f, false, white);
            b.ellipse(0.34f, 0.17f, 0.075f, 0.075f, white, 14);
            b.ellipse(0.76f, 0.17f, 0.075f, 0.075f, white, 14);
            break;
        case SpriteShape::Speaker:
            b.rect(0.08f, 0.36f, 0.3f, 0.64f, white);
            b.poly({{0.3f, 0.36f}, {0.54f, 0.14f}, {0.54f, 0.86f}, {0.3f, 0.64f}}, white);
            // Both sound waves are centred on the cone's wide edge at x = 0.54.
            b.stroke(UiGeometry::arc({0.54f, 0.5f}, 0.18f, -45.0f, 45.0f, 8), 0.07f, false, white);
            b.stroke(UiGeometry::arc({0.54f, 0.5f}, 0.32f, -45.0f, 45.0f, 10), 0.07f, false, white);
            break;
        case SpriteShape::Music:
            b.ellipse(0.3f, 0.22f, 0.13f, 0.1f, white, 16);
            b.ellipse(0.75f, 0.3f, 0.13f, 0.1f, white, 16);
            b.rect(0.37f, 0.22f, 0.43f, 0.84f, white);
            b.rect(0.82f, 0.3f, 0.88f, 0.92f, white);
            // The slanted beam covers the tops of both stems, at 0.84 and 0.92.
            b.poly({{0.37f, 0.76f}, {0.88f, 0.84f}, {0.88f, 0.94f}, {0.37f, 0.86f}}, white);
            break;
        case SpriteShape::Symbol: {
            // Cuts off the "Sym" that table puts in front. The sprite cannot be null here, since
            // null was treated as Square above.
            const std::string symbol = sprite->name().substr(3);
            if (symbol == "Ring") {
                // A single outline has no hole, so the ring is a stroke along the middle of its
                // band, as thick as the distance from the inner radius to 0.48.
                const float mid = (0.48f + SymbolShapes::ringInnerRadius) * 0.5f;
                b.stroke(UiGeometry::ellipse({0.5f, 0.5f}, mid, mid, 40), 0.48f - SymbolShapes::ringInnerRadius, true, white);
            } else {
                b.poly(SymbolShapes::outline(symbol), white);
            }
            break;
        }
        case SpriteShape::Trophy:
            b.stroke(UiGeometry::arc({0.24f, 0.72f}, 0.12f, 90.0f, 270.0f, 10), 0.06f, false, kDarkGold);
            b.stroke(UiGeometry::arc({0.76f, 0.72f}, 0.12f, -90.0f, 90.0f, 10), 0.06f, false, kDarkGold);
            b.poly({{0.22f, 0.92f}, {0.34f, 0.5f}, {0.66f, 0.5f}, {0.78f, 0.92f}}, kGold);
            b.rect(0.45f, 0.26f, 0.55f, 0.52f, kDarkGold);
            b.rect(0.28f, 0.08f, 0.72f, 0.26f, kGold);
            break;
    }
    // The move is needed because out is a member: returning it plainly would copy all the pieces.
    return std::move(b.out);
}

}  // namespace bf
