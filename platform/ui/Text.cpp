#include "platform/ui/Text.h"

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
        .field("shadowOffset", &Text::shadowOffset);
}
BF_REGISTER_COMPONENT(Text)

std::string Text::plainText() const { return richText ? RichText::strip(text) : text; }

void Text::paint(UiPainter& painter, const UiPaintArgs& args) const {
    if (text.empty() || fontSize <= 0.0f) return;
    const Color base = multiply(color, args.tint);
    const float sizePx = fontSize * args.unit;
    if (sizePx < 1.0f) return;
    // Sizes (the label's and those of <size=N>) are canvas units until here.
    auto runs = RichText::parse(text, base, bold, fontSize, richText);
    for (auto& r : runs) r.size *= args.unit;
    auto measure = [&painter](std::string_view s, float px, bool b) { return painter.measureText(s, px, b); };
    const auto placed = TextLayout::layout(runs, args.rect.width, args.rect.height, alignment, wrap, measure, lineSpacing);
    const Vector2 origin{args.rect.x, args.rect.y};
    for (const PlacedRun& p : placed) {
        const Vector2 at = origin + p.position;
        if (shadow && shadowColor.a > 0.0f) {
            Color c = shadowColor;
            c.a *= p.color.a;
            painter.text(at + Vector2{shadowOffset.x, -shadowOffset.y} * args.unit, p.text, p.size, p.bold, c);
        }
        if (outline && outlineColor.a > 0.0f && outlineWidth > 0.0f) {
            Color c = outlineColor;
            c.a *= p.color.a;
            const float d = outlineWidth * args.unit, k = d * 0.7071f;
            const Vector2 offs[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
            for (const Vector2& o : offs) painter.text(at + o, p.text, p.size, p.bold, c);
        }
        if (p.color.a > 0.0f) painter.text(at, p.text, p.size, p.bold, p.color);
    }
}

}  // namespace bf
