#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace bf {

/// The simple symbols that stand next to colours wherever a colour carries meaning, so that a
/// player who cannot tell the colours apart can still play: the same outline is a UI sprite
/// ("Sym" + name) and a flat mesh for the 3D world ("Sym" + name). Every outline lies in the unit
/// square (0..1 on both axes, y up) and is star-shaped around its centre (0.5, 0.5).
class SymbolShapes {
public:
    /// The symbol names, in a fixed order: "Square", "Circle", "Ring", "Triangle", "Cross",
    /// "Star", "Heart", "Diamond", "Plus", "Hexagon", "Spark".
    static const std::vector<std::string>& names();
    /// The outline of a symbol, counter-clockwise; empty for an unknown name. The ring is its
    /// outer edge (see ringInnerRadius). The curved symbols (circle, ring, heart) take
    /// `curvePoints` points (at least 8), fewer for a coarser outline when drawn small.
    static std::vector<Vector2> outline(const std::string& name, int curvePoints = kCurvePoints);
    /// Whether the symbol's outline is a curve (its point count follows curvePoints).
    static bool curved(const std::string& name);
    /// The points of a curved outline at full detail.
    static constexpr int kCurvePoints = 40;
    /// The radius of the ring's hole, as a share of the unit square (its outer radius is 0.48).
    static constexpr float ringInnerRadius = 0.3f;
};

}  // namespace bf
