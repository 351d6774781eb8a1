#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/navigation/NavAreas.h"
#include "platform/navigation/NavMeshBuildInput.h"
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshBuildStats.h"

namespace bf {

/// Turns a triangle soup into the packed navigation mesh data NavigationWorld loads.
class NavMeshBuilder {
public:
    /// What a build produces.
    struct Result {
        /// The packed single-tile mesh.
        std::vector<unsigned char> data;
        /// The polygon flag bit given to each area present in the mesh (0 for absent areas).
        std::array<uint16_t, NavAreas::Count> areaFlags{};
        /// Figures about the build.
        NavMeshBuildStats stats;
    };

    /// Builds the mesh; false (with a logged reason) when the input or settings are unusable or
    /// nothing is walkable.
    static bool build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings, Result& out);
};

}  // namespace bf
