#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavAgentId.h"
#include "platform/navigation/NavAgentParams.h"
#include "platform/navigation/NavAreas.h"
#include "platform/navigation/NavDebugLine.h"
#include "platform/navigation/NavMeshBuildInput.h"
#include "platform/navigation/NavMeshBuildSettings.h"
#include "platform/navigation/NavMeshBuildStats.h"
#include "platform/navigation/NavMeshHit.h"
#include "platform/navigation/NavPath.h"
#include "platform/navigation/NavTriangulation.h"

namespace bf {

/// The navigation service: one walkable mesh, queries on it, and the agents that walk it.
///
/// Build the mesh from the world's solid triangles, then add agents and give them destinations;
/// update(dt) moves them. Building again replaces the mesh and keeps every agent (re-placed at its
/// position, its destination planned again). Agents are named by ids that read as gone once removed.
class NavigationWorld {
public:
    NavigationWorld();
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // ---- The mesh ----

    /// Builds (or rebuilds) the mesh; false, keeping the old mesh, when it cannot be built.
    bool build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings = {});
    /// Drops the mesh; agents stay but are off the mesh until the next build.
    void clear();
    /// Whether a mesh is loaded.
    bool hasMesh() const;
    /// The settings of the loaded mesh.
    const NavMeshBuildSettings& buildSettings() const;
    /// Figures about the last successful build.
    const NavMeshBuildStats& buildStats() const;

    // ---- Areas ----

    /// The number of an area by name: the built-in ones and those named with setAreaName; -1 if unknown.
    int areaFromName(std::string_view name) const;
    /// Names a user area (3 to 31); false for built-in or out-of-range numbers.
    bool setAreaName(int area, std::string name);
    /// The name of an area (empty when it has none).
    std::string areaName(int area) const;
    /// Mask bit of an area: 1 << (area mod 32).
    static int areaMask(int area) { return NavAreas::mask(area); }
    /// Sets how dear an area is to walk through, per unit (at least 1; default 1, Jump 2).
    void setAreaCost(int area, float cost);
    /// How dear an area is to walk through.
    float areaCost(int area) const;

    // ---- Queries ----

    /// The nearest point of the mesh within maxDistance (a sphere) of point, on an area in areaMask;
    /// empty when the mesh is farther away.
    std::optional<NavMeshHit> samplePosition(const Vector3& point, float maxDistance,
                                             int areaMask = NavAreas::AllAreas) const;
    /// Walks a straight line over the mesh from the mesh point nearest from towards to; hit is true
    /// when an edge (or an area outside the mask) stops it, with position, normal and distance of the stop.
    /// A start off the mesh is a hit at the start.
    NavMeshHit raycast(const Vector3& from, const Vector3& to, int areaMask = NavAreas::AllAreas) const;
    /// The shortest path between the mesh points nearest from and to (within maxProjection of them).
    NavPath calculatePath(const Vector3& from, const Vector3& to, int areaMask = NavAreas::AllAreas,
                          float maxProjection = 2.0f) const;
    /// The mesh as triangles, heights refined.
    NavTriangulation triangulation() const;
    /// The vertices of triangulation().
    std::vector<Vector3> triangulationVertices() const;

    // ---- Agents ----

    /// Adds an enabled agent at position (placed on the mesh when it is near it).
    NavAgentId addAgent(const Vector3& position, const NavAgentParams& params = {});
    /// Removes an agent; false when the id is gone.
    bool removeAgent(NavAgentId id);
    /// Whether the id names a live agent.
    bool isAgent(NavAgentId id) const;
    /// Number of live agents.
    int agentCount() const;

    /// The agent's settings (defaults for a gone id).
    NavAgentParams agentParams(NavAgentId id) const;
    /// Changes the agent's settings; they apply from the next update.
    void setAgentParams(NavAgentId id, const NavAgentParams& params);

    /// Enables or disables the agent. A disabled agent leaves the crowd, forgets its path and
    /// stays wherever setAgentPosition puts it; enabling places it on the mesh again.
    void setAgentEnabled(NavAgentId id, bool enabled);
    /// Whether the agent is enabled.
    bool agentEnabled(NavAgentId id) const;
    /// Stops the agent where it is (velocity zero) or lets it go on; the path is kept.
    void setAgentStopped(NavAgentId id, bool stopped);
    /// Whether the agent is stopped.
    bool agentStopped(NavAgentId id) const;

    /// Sends the agent to the mesh point nearest point; false when the agent is disabled or off the
    /// mesh, or no mesh point is near point.
    bool setAgentDestination(NavAgentId id, const Vector3& point);
    /// The destination as put on the mesh (the agent's position when it has none).
    Vector3 agentDestination(NavAgentId id) const;
    /// Forgets the agent's destination and path; it comes to rest.
    void resetAgentPath(NavAgentId id);
    /// Whether a path is being planned.
    bool agentPathPending(NavAgentId id) const;
    /// Whether the agent has a path (also once it has arrived).
    bool agentHasPath(NavAgentId id) const;
    /// Whether the agent's path reaches its destination.
    NavPathStatus agentPathStatus(NavAgentId id) const;
    /// Distance left along the path: infinity while unknown (pending, failed, off the mesh), 0 without a destination.
    float agentRemainingDistance(NavAgentId id) const;
    /// The corners of the agent's path from its position to its end (empty without a path).
    std::vector<Vector3> agentPathCorners(NavAgentId id) const;

    /// The agent's velocity (zero when stopped, disabled or off the mesh).
    Vector3 agentVelocity(NavAgentId id) const;
    /// The velocity the agent wants before avoidance and acceleration limits.
    Vector3 agentDesiredVelocity(NavAgentId id) const;
    /// Where the agent is; the engine moves the agent's object here after update.
    Vector3 agentPosition(NavAgentId id) const;
    /// Tells the agent its object was moved. Small moves slide it over the mesh keeping its path;
    /// big ones re-place it (planning its path again); far from the mesh it is off the mesh.
    void setAgentPosition(NavAgentId id, const Vector3& position);
    /// Whether the agent is enabled and stands on the mesh.
    bool agentOnNavMesh(NavAgentId id) const;
    /// Puts the agent on the mesh point nearest point (within max(2 radius, height / 2)), keeping
    /// its destination; false (nothing changes) when no mesh point is that near.
    bool warpAgent(NavAgentId id, const Vector3& point);

    /// Advances the agents by dt seconds of game time; 0 (or less) leaves them standing.
    void update(float dt);

    /// The rotation after turning current's yaw towards the horizontal velocity by at most
    /// angularSpeed * dt degrees (current unchanged when the velocity is about zero).
    static Quaternion turnTowardsVelocity(const Quaternion& current, const Vector3& velocity, float angularSpeed,
                                          float dt);
    /// turnTowardsVelocity with the agent's own velocity and angular speed.
    Quaternion agentFacing(NavAgentId id, const Quaternion& current, float dt) const;

    // ---- Debug drawing ----

    /// Segments to draw: polygon edges of the mesh (outer edges darker) and agents' paths.
    std::vector<NavDebugLine> debugLines(bool meshEdges = true, bool agentPaths = true) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bf
