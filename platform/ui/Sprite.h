#pragma once
#include <memory>
#include <string>

namespace bf {

/// The procedural pictures the UI can show, each drawn from shapes at any size.
enum class SpriteShape {
    Square, Rounded, Pill, Panel, Button, Circle, Ring, Heart, HeartEmpty, Star, StarEmpty, Coin, Arrow, Lock,
    Check, Play, Home, Restart, Skip, Gear, Close, Gift, Cart, Swatch, Speaker, Music, Trophy,
    /// A colour symbol (platform/math/SymbolShapes), named "Sym" + the symbol's name, in white.
    Symbol
};

/// A named picture for UI images (settings refer to it by name, e.g. "Heart"). Sprites come from
/// the SpriteLibrary; they hold no pixels, only what to draw.
class Sprite {
public:
    Sprite(std::string name, SpriteShape shape) : name_(std::move(name)), shape_(shape) {}

    const std::string& name() const { return name_; }
    SpriteShape shape() const { return shape_; }
    /// Whether the picture keeps its corner size when stretched (rounded boxes) instead of scaling as a whole.
    bool sliced() const {
        return shape_ == SpriteShape::Rounded || shape_ == SpriteShape::Pill || shape_ == SpriteShape::Panel ||
               shape_ == SpriteShape::Button || shape_ == SpriteShape::Square;
    }

private:
    std::string name_;
    SpriteShape shape_;
};

}  // namespace bf
