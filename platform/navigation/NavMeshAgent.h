#pragma once
#include "platform/engine/Reflect.h"
#include "platform/navigation/NavAgentId.h"
#include "platform/navigation/NavAgentParams.h"

namespace bf {

/// A navigation agent: walks its object along the navigation mesh towards a destination.
/// While enabled it moves the object (and, through it, its rigid body); disabled, it leaves the
/// object to physics.
class NavMeshAgent : public Behaviour {
    BF_COMPONENT(NavMeshAgent)
public:
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    bool autoRepath = true;
    int avoidancePriority = 50;
    NavAvoidanceQuality obstacleAvoidanceType = NavAvoidanceQuality::High;
    int areaMask = -1;
    bool updatePosition = true;
    bool updateRotation = true;

    static void reflect(TypeBuilder<NavMeshAgent>& t);
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Plans a path to a point; false when the agent or the point is off the mesh.
    bool setDestination(const Vector3& point);
    Vector3 destination() const;
    /// Remaining path length; infinite while unknown.
    float remainingDistance() const;
    bool pathPending() const;
    bool hasPath() const;
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    bool isOnNavMesh() const;
    bool isStopped() const;
    void setIsStopped(bool stopped);
    /// Puts the agent (and its object) at a point of the mesh; false when the point is off it.
    bool warp(const Vector3& point);
    void resetPath();
    /// Applies the settings to the live agent (after changing speed, stopping distance...).
    void applySettings();
    /// A usable agent: enabled, with an object active in the hierarchy, and on the mesh.
    bool usable() const;

    // Used by the navigation system.
    NavAgentId agentId;
    uint64_t syncedVersion = 0;
    NavAgentParams params() const;
};

}  // namespace bf
