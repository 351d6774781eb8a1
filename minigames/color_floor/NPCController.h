#pragma once
#include "platform/animation/Animator.h"
#include "platform/engine/Reflect.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

/// Drives one Colored Floor bot: wanders in the lobby, stands still in the countdown, walks to the
/// tile the round manager picked for it (sometimes by way of a detour), hands itself to physics
/// while the wrong tiles are hidden unless it stands on its target tile, and stops for good at
/// the finish point.
class NPCController : public Behaviour {
    BF_COMPONENT(NPCController)
public:
    /// Walking speed in units per second; half of it while wandering in the lobby.
    float moveSpeed = 5.0f;
    /// Replaces the controller's clip named "Idle".
    AssetRef<AnimationClip> idleClip;
    /// Replaces the controller's clip named "Run".
    AssetRef<AnimationClip> runClip;
    /// The bot's own navigation agent (taken before the first frame).
    Handle<NavMeshAgent> agent;
    /// The bot's own animator (taken before the first frame).
    Handle<Animator> animator;
    /// The tile the bot is sent to.
    Handle<GameObject> targetCube;
    /// The detour tile next to the target.
    Handle<GameObject> adjacentCube;
    /// The finish position, when the bot is sent to the finish.
    Vector3 targetPosition;
    /// Sent to the finish point rather than to a tile.
    bool isTargetingEndPoint = false;
    /// The bot's rigid body (taken before the first frame).
    Handle<Rigidbody> rb;
    /// The manager's waiting flag as seen on the previous frame.
    bool wasWaitingLastFrame = false;

private:
    bool hasReachedEndPoint_ = false;
    Vector3 lastDestination_;

public:
    /// Turning on the spot towards the target tile.
    bool isRotatingToTarget = false;
    /// Walking straight along z to the target tile's row.
    bool isMovingAlongZ = false;
    /// Walking to the detour tile.
    bool isMovingToAdjacent = false;
    /// World z of the target tile.
    float targetZ = 0.0f;
    /// Turning speed in degrees per second (also the agent's angular speed).
    float rotationSpeed = 360.0f;
    /// Seconds until a new wander point is chosen.
    float randomMoveTimer = 0.0f;
    /// The current wander point.
    Vector3 randomMoveTarget;
    /// Identifier of the animator's bool "isMoving".
    int isMovingHash = Animator::stringToHash("isMoving");

    /// Lists the settings (moveSpeed, idleClip, runClip).
    static void reflect(TypeBuilder<NPCController>& t);
    /// Takes the agent, body and animator, checks the set-up and installs the clip overrides.
    void start() override;
    /// Steers the bot by the round's phase.
    void update() override;

    /// Whether the bot has reached the finish point; never cleared.
    bool hasReachedEndPoint() const { return hasReachedEndPoint_; }
    /// New orders from the round manager: a tile to walk to, or (targetEndPoint) the finish point.
    void SetTargetCube(Handle<GameObject> cube, bool targetEndPoint);
    /// Puts the bot back on the navigation mesh after physics had it, and restores its destination.
    void ReenableAgent();

private:
    void checkSetup();
    void installClipOverrides();
    void resetMovementState();
    void steerInPlay(NavMeshAgent& a);
    void turnTowardsTarget(NavMeshAgent& a, const Vector3& tilePos);
    void PerformRandomMove();
    void goTo(NavMeshAgent& a, const Vector3& point);
    void steerTo(NavMeshAgent& a, const Vector3& point);
    void setMoving(bool moving);
    bool agentUsable() const;
    bool tileActive(const Handle<GameObject>& tile) const;
};

}  // namespace bf
