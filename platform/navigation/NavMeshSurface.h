#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// The scene's navigation surface: build settings, and the run-time rebuild operation.
class NavMeshSurface : public Behaviour {
    BF_COMPONENT(NavMeshSurface)
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float stepHeight = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 1.0f / 6.0f;
    /// Built when the scene loads.
    bool buildOnLoad = true;
    static void reflect(TypeBuilder<NavMeshSurface>& t);
    /// Rebuilds the navigation mesh from the scene's colliders now.
    void buildNavMesh();
};

}  // namespace bf
