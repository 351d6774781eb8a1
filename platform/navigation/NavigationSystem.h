#pragma once
#include <optional>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Handle.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshHit.h"
#include "platform/navigation/NavigationWorld.h"

namespace bf {

class NavMeshAgent;
class NavMeshSurface;

/// The scene's navigation: builds the mesh from the colliders outside the layer "NoNav" when a
/// scene loads (and on request), advances the agents on game time and moves their objects.
/// Platform components reach it as engine().system<NavigationSystem>(); game code through NavMesh.
class NavigationSystem : public EngineSystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;

    int order() const override { return 10; }
    void sceneLoaded() override;
    void afterUpdate(float dt) override;
    void dumpState(nlohmann::json& out) override;

    NavigationWorld& world() { return world_; }
    /// Builds the mesh from the live scene's colliders, less the boxes of carving obstacles, with
    /// the settings of a surface (or defaults).
    bool build(const NavMeshSurface* surface);
    /// A carving obstacle came or went: the mesh is built again after this frame's updates, with
    /// the settings of the last build.
    void obstaclesChanged() { carvesChanged_ = true; }
    void addAgent(NavMeshAgent* a);
    void removeAgent(NavMeshAgent* a);
    /// Whether the debug lines of the mesh and the agents' paths are wanted (the window draws them).
    bool debugDraw = false;

private:
    NavigationWorld world_;
    std::vector<Handle<NavMeshAgent>> agents_;
    int builds_ = 0;
    bool carvesChanged_ = false;
    int carves_ = 0;
    /// The surface of the last build (its settings serve the rebuilds for obstacles).
    Handle<NavMeshSurface> surface_;
};


}  // namespace bf
