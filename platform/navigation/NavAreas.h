#pragma once
#include <string_view>

namespace bf {

/// The navigation area numbers every mesh knows, and the area-mask arithmetic.
struct NavAreas {
    /// Ground agents walk on.
    static constexpr int Walkable = 0;
    /// Surfaces left out of the mesh (they still block, like any solid).
    static constexpr int NotWalkable = 1;
    /// Ground marked for jumping; walkable, dearer by default.
    static constexpr int Jump = 2;
    /// The first area number free for the game's own areas (3 to 31).
    static constexpr int FirstUserArea = 3;
    /// How many area numbers there are (0 to 31).
    static constexpr int Count = 32;
    /// The mask that lets every area through.
    static constexpr int AllAreas = -1;

    /// The mask bit of an area: 1 << (area mod 32).
    static int mask(int area);
    /// Whether a mask lets an area through.
    static bool inMask(int area, int areaMask) { return (mask(area) & areaMask) != 0; }
    /// The number of a built-in area by its name ("Walkable", "Not Walkable", "Jump"); -1 otherwise.
    static int builtInFromName(std::string_view name);
    /// The name of a built-in area; empty for user areas.
    static std::string_view builtInName(int area);
};

}  // namespace bf
