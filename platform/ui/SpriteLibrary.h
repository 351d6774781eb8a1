#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Sprite.h"

namespace bf {

/// One filled piece of a sprite, in pixels from the bottom-left corner of the area it fills (y up),
/// counter-clockwise; color multiplies the image's tint.
struct SpritePiece {
    std::vector<Vector2> points;
    Color color = Color::white();
    bool convex = true;
};

/// The game's built-in sprites by name ("Rounded", "Circle", "Heart", "Star", "Coin", "Gear"...),
/// and the shapes that draw them. Sprite settings resolve their names here.
class SpriteLibrary {
public:
    /// The sprite of that name, or nullptr.
    static std::shared_ptr<Sprite> find(const std::string& name);
    /// Every sprite name, in a fixed order.
    static const std::vector<std::string>& names();
    /// Makes sprite settings resolve names through this library (done once; harmless to repeat).
    static void install();
    /// The pieces drawing a sprite (nullptr: a plain rectangle) into a width x height pixel area;
    /// unit is pixels per canvas unit, for the corner size of sliced sprites.
    static std::vector<SpritePiece> build(const Sprite* sprite, float width, float height, float unit);
};

}  // namespace bf
