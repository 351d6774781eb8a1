#pragma once
#include <memory>
#include <string>

#include "platform/render/MeshData.h"

namespace bf {

/// The Falling Plates plate looks, built in code and registered by name for the scene files:
/// "FP_Plate", a rounded square slab with bevelled edges; "FP_PlateCrackedPlayer", the same slab
/// split by a four-way crack (a plate the player touched); "FP_PlateCrackedBot", split into three
/// shards (a plate a bot touched). Every look is centred on the origin, `size` across and
/// `thickness` high, and reads the same from above and from below (an upside-down plate looks
/// like any other).
class PlateMeshes {
public:
    /// Width and depth of a plate, units.
    static constexpr float size = 2.8f;
    /// Height of a plate, units.
    static constexpr float thickness = 0.5f;

    /// The registered names.
    static const std::string& plateName();
    static const std::string& playerCrackName();
    static const std::string& botCrackName();

    /// The untouched plate.
    static std::shared_ptr<MeshData> plate();
    /// The plate after the player touched it: four pieces with gaps between them.
    static std::shared_ptr<MeshData> playerCrack();
    /// The plate after a bot touched it: three shards with gaps between them.
    static std::shared_ptr<MeshData> botCrack();
    /// Puts the three looks in the mesh library under their names (before the renderer starts;
    /// harmless to repeat).
    static void registerMeshes();
};

}  // namespace bf
