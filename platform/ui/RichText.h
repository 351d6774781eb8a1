#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace bf {

/// A stretch of text in one style.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool italic = false;
    /// Font size in canvas units.
    float size = 0.0f;
};

/// The simple rich-text markup of labels: <b>, <i>, <color=#RRGGBB>, <color=#RRGGBBAA> or a colour
/// name, <size=N>, each closed by its end tag. Anything else, unknown tags included, is text.
class RichText {
public:
    /// Splits text into styled runs, starting from the label's own style.
    static std::vector<TextRun> parse(std::string_view text, const Color& color, bool bold, float size,
                                      bool markup = true);
    /// The text without its markup.
    static std::string strip(std::string_view text);
    /// Reads "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "white", "yellow"...); false when it is neither.
    static bool parseColor(std::string_view s, Color& out);
};

}  // namespace bf
