#pragma once
#include <memory>
#include <vector>

#include "minigames/parkour/AIWaypoint.h"
#include "platform/animation/AnimationClip.h"

namespace bf {

class Rigidbody;
class Animation;

/// A computer-controlled runner of the course: follows its route of waypoints once, running,
/// turning and jumping where the route says, with idle, run and jump clips; then idles at the end.
class AIWaypointRunner : public Behaviour {
    BF_COMPONENT(AIWaypointRunner)
public:
    /// The route, in order.
    std::vector<AIWaypoint> waypoints;
    /// Running speed, units per second.
    float moveSpeed = 5.0f;
    /// Upward impulse of a jump.
    float jumpForce = 7.0f;
    /// Horizontal distance at which a waypoint counts as reached, units.
    float waypointTolerance = 0.5f;
    /// Clips: 0 idle, 1 run, 2 jump.
    std::vector<AssetRef<AnimationClip>> animations;
    /// Index of the waypoint being approached.
    int currentWaypoint = 0;
    /// The runner's own body and clip player (taken before the first frame).
    Handle<Rigidbody> rb;
    Handle<Animation> anim;
    /// True while any contact of the runner continues.
    bool isGrounded = false;

    static void reflect(TypeBuilder<AIWaypointRunner>& t);
    void start() override;
    void update() override;
    void onCollisionStay(const Collision& c) override;
    void onCollisionExit(const Collision& c) override;

    /// Jumps: an upward impulse and the jump clip.
    void Jump();
    /// Plays clip i unless it is already playing.
    void PlayAnimation(int index);
};

}  // namespace bf
