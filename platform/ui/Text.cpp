/*
 * Draws a styled label and works out the size at which it fits its rectangle. The markup is parsed
 * into runs, the runs are scaled to the chosen size and TextLayout places them; paint then hands
 * the placed runs to the painter. drawnFontSize repeats that parse and layout for trial sizes, in
 * the units of the measure it is given, so paint fits in canvas units and does its final layout in
 * pixels. Nothing is cached between calls.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiPainter.h"

namespace bf {

Text::Text() { raycastTarget = false; }

void Text::reflect(TypeBuilder<Text>& t) {
    reflectGraphic(t);
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("wrap", &Text::wrap)
        .field("richText", &Text::richText)
        .field("lineSpacing", &Text::lineSpacing)
        .field("outline", &Text::outline)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth)
        .field("shadow", &Text::shadow)
        .field("shadowColor", &Text::shadowColor)
        .field("shadowOffset", &Text::shadowOffset)
        .field("bestFit", &Text::bestFit)
        .field("minFontSize", &Text::minFontSize);
}
BF_REGISTER_COMPONENT(Text)

std::string Text::plainText() const { return richText ? RichText::strip(text) : text; }

namespace {
// Parses at the label's own fontSize and scales afterwards, so runs with a size of their own
// shrink in the same proportion. With fontSize 28 and size 21, k is 0.75 and a run of size 40
// becomes 30.
std::vector<PlacedRun> placeAt(const Text& t, float size, const Vector2& rectSize, const Color& base,
                               const TextLayout::Measure& measure) {
    auto runs = RichText::parse(t.text, base, t.bold, t.fontSize, t.richText);
    // placedLines passes a zero fontSize straight through to here, so the division needs this
    // guard.
    const float k = t.fontSize > 0.0f ? size / t.fontSize : 1.0f;
    for (auto& r : runs) r.size *= k;
    return TextLayout::layout(runs, rectSize.x, rectSize.y, t.alignment, t.wrap, measure, t.lineSpacing);
}

// All four sides are tested because centred, right or lower alignment pushes oversized text to
// negative positions. The slack absorbs rounding.
bool fits(const std::vector<PlacedRun>& placed, const Vector2& rectSize, const TextLayout::Measure& measure) {
    const UiRect ink = TextLayout::inkBounds(placed, measure);
    const float slack = 0.01f;
    return ink.x >= -slack && ink.y >= -slack && ink.x + ink.width <= rectSize.x + slack &&
           ink.y + ink.height <= rectSize.y + slack;
}
}  // namespace

float Text::drawnFontSize(const Vector2& rectSize, const TextLayout::Measure& measure) const {
    if (!bestFit || text.empty() || fontSize <= 0.0f) return fontSize;
    // A minFontSize above fontSize must not enlarge the text: fontSize 10 with minFontSize 14
    // gives 10.
    const float lowest = std::min(fontSize, std::max(minFontSize, 1.0f));
    if (fits(placeAt(*this, fontSize, rectSize, color, measure), rectSize, measure)) return fontSize;
    // Halve the interval between a size that fits and one that does not.
    float lo = lowest, hi = fontSize;
    // If even the lowest size overflows, it is used all the same and the text sticks out.
    if (!fits(placeAt(*this, lo, rectSize, color, measure), rectSize, measure)) return lo;
    // Between 14 and 28 the gap drops from 14 to about 0.22 in six halvings; the cap of 12 bounds
    // the layouts done for huge ranges.
    for (int i = 0; i < 12 && hi - lo > 0.25f; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (fits(placeAt(*this, mid, rectSize, color, measure), rectSize, measure) ? lo : hi) = mid;
    }
    // lo has passed the test and hi has not, so the result fits but may lie up to the remaining
    // gap below the largest size that would.
    return lo;
}

std::vector<PlacedRun> Text::placedLines(const Vector2& rectSize, const TextLayout::Measure& measure) const {
    return placeAt(*this, drawnFontSize(rectSize, measure), rectSize, color, measure);
}

void Text::paint(UiPainter& painter, const UiPaintArgs& args) const {
    if (text.empty() || fontSize <= 0.0f || args.unit <= 0.0f) return;
    const Color base = multiply(color, args.tint);
    // Fitting works in canvas units; the painter measures in pixels.
    const float unit = args.unit;
    // Measures at the real pixel size and scales back: with unit 2, size 28 is measured at 56
    // pixels and the result halved.
    auto unitMeasure = [&painter, unit](std::string_view s, float size, bool b) {
        return painter.measureText(s, size * unit, b) / unit;
    };
    const Vector2 rectUnits{args.rect.width / unit, args.rect.height / unit};
    const float size = drawnFontSize(rectUnits, unitMeasure);
    const float sizePx = size * unit;
    if (sizePx < 1.0f) return;
    // Sizes (the label's and those of <size=N>) are canvas units until here.
    auto runs = RichText::parse(text, base, bold, fontSize, richText);
    // One factor covers both the fitting and the change to pixels: fontSize 28 drawn at 21 with
    // unit 2 gives 42 / 28 = 1.5.
    for (auto& r : runs) r.size *= sizePx / fontSize;
    auto measure = [&painter](std::string_view s, float px, bool b) { return painter.measureText(s, px, b); };
    const auto placed = TextLayout::layout(runs, args.rect.width, args.rect.height, alignment, wrap, measure, lineSpacing);
    const Vector2 origin{args.rect.x, args.rect.y};
    for (const PlacedRun& p : placed) {
        const Vector2 at = origin + p.position;
        if (shadow && shadowColor.a > 0.0f) {
            Color c = shadowColor;
            c.a *= p.color.a;
            // The offset has y up and the window y down, hence the sign change: the default (2,
            // -2) falls right and below.
            painter.text(at + Vector2{shadowOffset.x, -shadowOffset.y} * args.unit, p.text, p.size, p.bold, c);
        }
        if (outline && outlineColor.a > 0.0f && outlineWidth > 0.0f) {
            Color c = outlineColor;
            c.a *= p.color.a;
            const float d = outlineWidth * args.unit, k = d * 0.7071f;
            // Eight copies on a circle of radius d; 0.7071 keeps the diagonal ones at the same
            // distance. They go before the letters, which must cover them.
            const Vector2 offs[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
            for (const Vector2& o : offs) painter.text(at + o, p.text, p.size, p.bold, c);
        }
        if (p.color.a > 0.0f) painter.text(at, p.text, p.size, p.bold, p.color);
    }
}

}  // namespace bf
