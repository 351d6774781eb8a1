#pragma once
#include <string>

#include "platform/math/Vector2.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/TextLayout.h"

namespace bf {

/// A text label in a UI rectangle: its text (with simple markup when richText is on: <b>,
/// <i>, <color=#RRGGBB>, <size=N>), colour, size in canvas units, alignment, wrapping and an
/// optional outline and drop shadow. Labels do not catch pointers unless raycastTarget is set.
class Text : public Graphic {
    BF_COMPONENT(Text)
public:
    /// An empty white label that does not catch pointers.
    Text();
    /// The settings scenes give (and the state dump shows).
    static void reflect(TypeBuilder<Text>& t);

    /// What the label shows (with markup when richText is on).
    std::string text;
    /// Height of a line in canvas units.
    float fontSize = 28.0f;
    /// Where the lines sit in the rectangle.
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Bold face for the whole label.
    bool bold = false;
    /// Breaks lines between words to fit the rectangle's width.
    bool wrap = true;
    /// Reads the markup tags; off: they are shown as they are.
    bool richText = true;
    /// Line height as a multiple of the font size.
    float lineSpacing = 1.0f;
    /// Draws an outline around the letters.
    bool outline = false;
    /// The outline's colour.
    Color outlineColor = Color::black();
    /// Outline thickness in canvas units.
    float outlineWidth = 2.0f;
    /// Draws a drop shadow under the letters.
    bool shadow = false;
    /// The shadow's colour.
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    /// Shadow offset in canvas units (y up).
    Vector2 shadowOffset{2.0f, -2.0f};
    /// Shrinks the text (down to minFontSize) when it does not fit its rectangle at fontSize, so
    /// that a longer value ("Coins: 12345", a long colour name) is never cut off.
    bool bestFit = false;
    /// The smallest size bestFit goes down to, in canvas units.
    float minFontSize = 14.0f;

    /// Replaces the text.
    void setText(std::string value) { text = std::move(value); }
    /// The text without markup.
    std::string plainText() const;

    /// The size the text is drawn at in a rectangle of that size (canvas units): fontSize, or with
    /// bestFit the largest size down to minFontSize at which every line fits. measure works in
    /// the same units as the sizes it is given.
    float drawnFontSize(const Vector2& rectSize, const TextLayout::Measure& measure) const;
    /// The lines at the drawn size, placed in a rectangle of that size (canvas units, from its
    /// top-left corner, y down).
    std::vector<PlacedRun> placedLines(const Vector2& rectSize, const TextLayout::Measure& measure) const;

    /// Draws the lines in the rectangle.
    void paint(UiPainter& painter, const UiPaintArgs& args) const override;
};

}  // namespace bf
