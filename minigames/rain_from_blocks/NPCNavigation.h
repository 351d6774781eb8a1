#pragma once
#include <array>
#include <optional>

#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflect.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace bf {

/// The brain of a Rain From Blocks bot: it wanders the arena's navigation mesh towards the highest
/// point it can climb to, hops now and then (an animation only), tries to step aside when a falling
/// block is above it, recovers when it has stood still too long, and is crushed by any touch of a
/// falling block, counting itself out of the round on the way.
class NPCNavigation : public Behaviour {
    BF_COMPONENT(NPCNavigation)
public:
    /// Taken from the bot's own object at creation.
    Handle<NavMeshAgent> agent;
    Handle<Animator> animator;
    Handle<Collider> npcCollider;
    /// Agent tuning.
    float moveSpeed = 3.5f;
    /// Seconds between runs of the destination picker.
    float updateInterval = 2.0f;
    float angularSpeed = 360.0f;
    float acceleration = 20.0f;
    /// Standing still this long counts as idle.
    float idleTimeout = 1.2f;
    /// Ground steeper than this (degrees) makes the bot hop.
    float slopeAngleThreshold = 10.0f;
    /// Seconds after a hop before the hazard check acts again.
    float jumpCooldown = 1.0f;
    /// Seconds between hazard checks.
    float checkInterval = 0.4f;
    /// How far above the bot's foot height a point may lie and still be reachable.
    float heightThreshold = 1.0f;
    /// Reach of the upward look-out for falling blocks.
    float upwardRayDistance = 5.0f;
    /// Chance of a hop each time a new destination is taken.
    float randomJumpChance = 0.02f;
    /// Chance of stepping aside when a falling block is overhead.
    float moveAwayChance = 0.5f;

    bool isJumping = false;
    /// Game time of the last hop.
    float lastJumpTime = 0.0f;
    /// How long the bot has stood still.
    float idleTimer = 0.0f;
    /// Game time the bot last moved, and its position in the previous frame.
    float lastMovementTime = 0.0f;
    Vector3 lastPosition;

    /// Animation parameter identifiers of "isMoving" and "Jump".
    static const int isMovingHash;
    static const int JumpTriggerHash;
    /// The candidate escape directions, tried in this order.
    static const std::array<Vector3, 8> avoidanceDirections;

    static void reflect(TypeBuilder<NPCNavigation>& t);
    /// Takes the agent, collider and animation controller of the bot's object.
    void awake() override;
    /// Configures the agent and starts the destination picker and the hazard check.
    void start() override;
    /// Movement and idle tracking.
    void update() override;
    /// A falling block crushes the bot.
    void onCollisionEnter(const Collision& c) override;

    /// The bot's foot height (its height minus its local scale height).
    float footHeight() const;
    /// Whether a mesh point is low enough above the bot's feet to be climbed to.
    bool isReachable(const Vector3& point) const;
    /// The highest reachable of 30 sampled mesh points, or zero when none qualifies.
    Vector3 FindHighPoint() const;
    /// Whether a falling block is right above the bot (the ray hit goes to dangerHit).
    bool IsBlockFallingAbove(std::optional<RayHit>& dangerHit) const;
    /// Heads two units in a random horizontal direction.
    void TryRecoverFromStuck();
    /// Whether the bot has been crushed.
    bool isCrushed() const { return crushed_; }

private:
    Routine UpdateDestination();
    Routine CheckSlopeAndAvoidBlocks();
    Routine PerformJump();
    // The nearest hit of a ray that is not the bot itself.
    std::optional<RayHit> castPastSelf(const Vector3& origin, const Vector3& direction, float distance) const;
    bool agentReady() const;

    bool crushed_ = false;
};

}  // namespace bf
