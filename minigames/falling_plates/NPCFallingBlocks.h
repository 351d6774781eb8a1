#pragma once
#include <string>
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/math/Vector3.h"
#include "platform/render/MeshData.h"

namespace bf {

class Animator;
class Rigidbody;

/// One Falling Plates bot: hops from plate to plate of the group it stands on, each hop straight
/// towards a randomly chosen live plate, pausing after every arrival; during play the plates it
/// lands on start to fall. A bot that touches the floor tells the round manager and removes itself.
/// Driven by its own rigid body (gravity on), never by navigation.
class NPCFallingBlocks : public Behaviour {
    BF_COMPONENT(NPCFallingBlocks)
public:
    /// The look this bot gives a plate it touches during play.
    AssetRef<MeshData> Cube;
    /// Walking speed, units per second; also the turning rate factor.
    float speed = 3.0f;
    /// Seconds of pause after arriving at a plate.
    float waitTime = 2.0f;
    /// Candidate plates.
    std::vector<Handle<GameObject>> waypoints;
    /// Where the chosen plate was when it was chosen.
    Vector3 targetPos;
    /// The chosen plate.
    Handle<GameObject> targetTransform;
    /// A hop is under way.
    bool isMoving = false;
    /// Game time of the earliest next hop.
    float nextMoveTime = 0.0f;
    /// The plate the bot last landed on.
    Handle<GameObject> currentCube;
    /// The group of currentCube when the waypoints were last rebuilt from it.
    Handle<GameObject> lastParent;
    /// The bot's animator and rigid body (taken before the first frame).
    Handle<Animator> animator;
    Handle<Rigidbody> rb;
    /// In the air and dropping.
    bool isFalling = false;
    /// In contact with a plate.
    bool isOnCube = false;

    /// Lists the settings and the state a check looks at.
    static void reflect(TypeBuilder<NPCFallingBlocks>& t);
    /// Sets up the body and the first candidates.
    void start() override;
    /// One step of steering.
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& c) override;
    void onCollisionStay(const Collision& c) override;
    void onCollisionExit(const Collision& c) override;

    /// Whether a plate may be a destination: alive, on the layer "Default", with a kinematic rigid
    /// body, and at least 0.1 units from the bot.
    bool isValidWaypoint(const GameObject* plate) const;

private:
    void PickNewTarget();
    void UpdateWaypointsFromScene();
    void UpdateWaypoints();
    void removeInvalidWaypoints();
    void collectGroup(const Transform* t);
    void standStill();
    void setMovingParameter(bool moving);

    bool out_ = false;
};

}  // namespace bf
