#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UiRect.h"

namespace bf {

/// A run of text placed in its rectangle: the top-left corner in pixels from the rectangle's
/// top-left corner (y down), and its size in pixels.
struct PlacedRun {
    std::string text;
    Vector2 position;
    float size = 0.0f;
    bool bold = false;
    Color color;
};

/// Lays styled runs out in a rectangle: lines broken at newlines and, when wrapping, between
/// words; each line aligned across, the block aligned up or down.
class TextLayout {
public:
    /// Measures a run: its width and height in pixels at a pixel size.
    using Measure = std::function<Vector2(std::string_view, float sizePx, bool bold)>;

    /// Places runs (sizes already in pixels) in a width x height pixel rectangle.
    static std::vector<PlacedRun> layout(const std::vector<TextRun>& runs, float width, float height, TextAnchor anchor,
                                         bool wrap, const Measure& measure, float lineSpacing = 1.0f);
    /// A measure for when no font is loaded (headless): every character 0.55 of the size wide.
    static Vector2 estimate(std::string_view text, float sizePx, bool bold);
    /// A measure wider than the game's fonts draw any ordinary text (0.72 of the size per bold
    /// character, 0.64 regular): text that fits by it fits on screen. Layout checks use it.
    static Vector2 generous(std::string_view text, float sizePx, bool bold);
    /// The rectangle the placed runs cover (x, y top-left as the runs' positions, y down).
    static UiRect inkBounds(const std::vector<PlacedRun>& placed, const Measure& measure);
};

}  // namespace bf
