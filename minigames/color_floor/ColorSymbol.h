#pragma once
#include <string>
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/math/Color.h"

namespace bf {

class Image;
class Sprite;

/// Shows the symbol of the called colour on its object's image (drawn over the colour swatch),
/// so that the call can be read without telling the colours apart. The tiles carry the same
/// symbols. It only follows the round manager's called colour; it changes nothing in the round.
class ColorSymbol : public Behaviour {
    BF_COMPONENT(ColorSymbol)
public:
    /// Colour names, as the round manager calls them.
    std::vector<std::string> colors;
    /// The symbol sprite of each colour, same index.
    std::vector<AssetRef<Sprite>> symbols;
    /// The tint of each symbol (light on dark colours, dark on light ones), same index.
    std::vector<Color> symbolColors;

    /// Lists the settings.
    static void reflect(TypeBuilder<ColorSymbol>& t);
    /// Follows the called colour.
    void update() override;

private:
    std::string shown_;
};

}  // namespace bf
