/*
 * Gives the margin to scene data and shrinks rectangles by it.
 */
#include "platform/ui/SafeArea.h"

#include <algorithm>

namespace bf {

void SafeArea::reflect(TypeBuilder<SafeArea>& t) { t.field("margin", &SafeArea::margin); }
BF_REGISTER_COMPONENT(SafeArea)

UiRect SafeArea::inset(const UiRect& r) const {
    // A margin of 24 on a width of 30 is cut to 15, leaving width 0.
    const float mx = std::clamp(margin, 0.0f, r.width * 0.5f);
    const float my = std::clamp(margin, 0.0f, r.height * 0.5f);
    return {r.x + mx, r.y + my, r.width - 2.0f * mx, r.height - 2.0f * my};
}

}  // namespace bf
