#pragma once
#include "platform/navigation/NavMeshBuildInput.h"
#include "platform/navigation/NavigationWorld.h"

namespace bf::navtest {

/// Half size of the square test floor; its top is at y = 0.
inline constexpr float kFloorHalf = 10.0f;

/// A square floor slab, 20 by 20 units, top at y = 0.
inline NavMeshBuildInput floorInput() {
    NavMeshBuildInput input;
    input.addBox(Vector3(0, -0.1f, 0), Vector3(2 * kFloorHalf, 0.2f, 2 * kFloorHalf));
    return input;
}

/// One simulated second per 60 updates.
inline constexpr float kFrame = 1.0f / 60.0f;

}  // namespace bf::navtest
