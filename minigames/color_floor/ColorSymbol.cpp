/*
 * Compares the round manager's called colour with the last one shown on each frame and, on a
 * change, takes the sprite and tint at that colour's index.
 */
#include "minigames/color_floor/ColorSymbol.h"

#include "minigames/color_floor/ColorFloorGameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace bf {

void ColorSymbol::reflect(TypeBuilder<ColorSymbol>& t) {
    t.field("colors", &ColorSymbol::colors)
        .field("symbols", &ColorSymbol::symbols)
        .field("symbolColors", &ColorSymbol::symbolColors);
}
BF_REGISTER_COMPONENT(ColorSymbol)

void ColorSymbol::update() {
    ColorFloorGameManager* m = ColorFloorGameManager::Instance.get();
    Image* img = gameObject()->getComponent<Image>();
    if (!m || !img) return;
    const std::string& called = m->targetColor();
    if (called == shown_) return;
    // Stored before the search, so a name absent from colors is searched for once and leaves the
    // image unchanged.
    shown_ = called;
    for (size_t i = 0; i < colors.size(); ++i) {
        if (colors[i] != called) continue;
        if (i < symbols.size()) img->sprite = symbols[i];
        if (i < symbolColors.size()) img->color = symbolColors[i];
        return;
    }
}

}  // namespace bf
