#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

class Animator;
class NavMeshAgent;

/// A hub bot's wandering: it walks to a random point of the navigation mesh within wanderRange,
/// and picks the next one when it gets there or after wanderInterval seconds. Where the mesh is
/// marked as the "Jump" area it hops once as it steps onto it, and can hop again a second later.
class NPCLobby : public Behaviour {
    BF_COMPONENT(NPCLobby)
public:
    /// The agent's speed, units per second.
    float wanderSpeed = 2.0f;
    /// Radius of the random target around the bot and the search distance onto the mesh.
    float wanderRange = 10.0f;
    /// The bot's mover (taken from its object before the first frame).
    Handle<NavMeshAgent> agent;
    /// The bot's animations (taken from its object before the first frame).
    Handle<Animator> animator;
    /// Seconds since the last new destination.
    float timer = 0.0f;
    /// Longest time before a new destination is picked.
    float wanderInterval = 5.0f;
    /// False from a jump until one second later.
    bool isGrounded = true;
    /// Navigation-area mask of the area named "Jump".
    int jumpAreaMask = 0;
    /// Height of a hop, world units.
    float jumpHeight = 1.0f;
    /// Seconds a hop lasts in the air.
    float jumpDuration = 0.6f;

    /// Lists the settings and the scheduled operation.
    static void reflect(TypeBuilder<NPCLobby>& t);
    /// Works out the "Jump" area's mask.
    void awake() override;
    /// Takes the agent and animator, sets the speed, picks a first destination.
    void start() override;
    /// Animation, re-targeting and the hop.
    void update() override;
    /// The bot may jump again.
    void ResetJump();
    /// Picks a random destination on the mesh near the bot (keeps the old one when none is found).
    void SetNewDestination();

    /// Whether the bot stands on a "Jump" area now.
    bool onJumpArea() const;

private:
    void startJump();

    bool wasOnJumpArea_ = false;
    float airTime_ = -1.0f;  // seconds into the current hop; negative when not hopping
};

}  // namespace bf
