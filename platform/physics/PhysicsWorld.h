#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/BodyConstraints.h"
#include "platform/physics/BodyDesc.h"
#include "platform/physics/BodyId.h"
#include "platform/physics/ColliderDesc.h"
#include "platform/physics/ColliderId.h"
#include "platform/physics/CollisionDetection.h"
#include "platform/physics/ContactEvent.h"
#include "platform/physics/ContactPoint.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsPose.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/TriggerEvent.h"

namespace bf {

/// The physics world of a scene: rigid bodies, colliders, queries, and the contact and trigger
/// events of each fixed step. It knows nothing of scene objects: the engine's components hold
/// BodyId/ColliderId handles and user data, write poses in and read them back after each step.
///
/// Rules the events follow:
/// - Contact events come only for pairs in which at least one body is dynamic (not kinematic, not
///   static); kinematic against static or kinematic gives none.
/// - Trigger events come when one collider is a trigger and at least one of the two has a body.
/// - Colliders of one body never touch or trigger each other.
/// - A collider that is disabled, removed, becomes or stops being a trigger, or whose body is
///   removed or changed, ends its contacts and triggers; the End/Exit events come with the next step.
/// Everything is single-threaded and deterministic: the same calls give the same results bit for bit.
class PhysicsWorld {
public:
    /// An empty world with gravity (0, -9.81, 0) and every layer touching every other.
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- World -----------------------------------------------------------------------------

    /// Advances the world by one fixed step of dt seconds, then collects its events (which
    /// replace the last step's). A dt of 0 or less does nothing.
    void step(float dt);
    /// World gravity, (0, -9.81, 0) by default.
    void setGravity(const Vector3& gravity);
    /// The world gravity.
    Vector3 gravity() const;
    /// Speeds under which a body, resting for two seconds, falls asleep (0.25 m/s and 0.25 rad/s by default).
    void setSleepThresholds(float linear, float angular);
    /// Number of steps taken so far.
    uint64_t stepCount() const;

    // ---- Layers ----------------------------------------------------------------------------

    /// Whether colliders of layers a and b touch, trigger and see each other (all pairs by default).
    void setLayerCollision(int a, int b, bool collide);
    /// Whether layers a and b touch.
    bool layerCollision(int a, int b) const;
    /// The layers that a collider of this layer touches, as a mask.
    uint32_t layerCollisionMask(int layer) const;

    // ---- Bodies ----------------------------------------------------------------------------

    /// Creates a rigid body; colliders attach to it through ColliderDesc::body or setColliderBody.
    BodyId createBody(const BodyDesc& desc);
    /// Removes a body; its colliders stay as static colliders where they were (their contacts end).
    void removeBody(BodyId body);
    /// Whether the handle names a live body.
    bool isValid(BodyId body) const;

    /// Mass in kilograms (used while dynamic; at least 0.0001).
    void setMass(BodyId body, float mass);
    float mass(BodyId body) const;
    /// Whether world gravity pulls the body.
    void setUseGravity(BodyId body, bool useGravity);
    bool useGravity(BodyId body) const;
    /// Makes a body kinematic or dynamic; a body made dynamic while touching begins its contacts next step.
    void setKinematic(BodyId body, bool kinematic);
    bool isKinematic(BodyId body) const;
    /// Marks a body static (fixed scenery) or unmarks it.
    void setStatic(BodyId body, bool isStatic);
    bool isStatic(BodyId body) const;
    /// Linear drag (see BodyDesc::linearDrag).
    void setLinearDrag(BodyId body, float drag);
    float linearDrag(BodyId body) const;
    /// Angular drag (see BodyDesc::angularDrag).
    void setAngularDrag(BodyId body, float drag);
    float angularDrag(BodyId body) const;
    /// Frozen world axes; freezing clears the velocity along them.
    void setConstraints(BodyId body, BodyConstraints constraints);
    BodyConstraints constraints(BodyId body) const;
    /// Whether interpolatedPose blends between steps.
    void setInterpolation(BodyId body, bool interpolate);
    bool interpolation(BodyId body) const;
    /// Tunnelling protection (see CollisionDetection).
    void setCollisionDetection(BodyId body, CollisionDetection mode);
    CollisionDetection collisionDetection(BodyId body) const;
    /// The owner's value handed back in events and hits.
    void setBodyUserData(BodyId body, uint64_t userData);
    uint64_t bodyUserData(BodyId body) const;

    /// Linear velocity in metres per second (of the centre of mass); writing a non-zero value wakes
    /// the body; writes to kinematic or static bodies are ignored (a kinematic body's velocity
    /// comes from its moves).
    Vector3 velocity(BodyId body) const;
    void setVelocity(BodyId body, const Vector3& velocity);
    /// Angular velocity in radians per second (world axes); writes behave as for velocity.
    Vector3 angularVelocity(BodyId body) const;
    void setAngularVelocity(BodyId body, const Vector3& angularVelocity);
    /// Adds a force through the centre of mass (see ForceMode); ignored for kinematic and static bodies.
    void addForce(BodyId body, const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Adds a world-space torque (see ForceMode); ignored for kinematic and static bodies.
    void addTorque(BodyId body, const Vector3& torque, ForceMode mode = ForceMode::Force);

    /// Kinematic: moves to the position during the next step, pushing what it meets and seen by
    /// triggers there, and carrying the bodies it carries (see setBodyCarrier) unless
    /// carriesRiders is false (their owners carry them already: a parent moved through its
    /// transform moves its children's transforms). Dynamic or static: sets the position at once,
    /// keeping the velocity.
    void movePosition(BodyId body, const Vector3& position, bool carriesRiders = true);
    /// Like movePosition, for the rotation.
    void moveRotation(BodyId body, const Quaternion& rotation, bool carriesRiders = true);
    /// Names the body whose motion carries this one (its owner's parent, say), or an unset handle
    /// for none. While the carrier is kinematic and this body dynamic, the body is carried once:
    /// when the carrier moves in a step by a move that carries riders, the body goes with it
    /// before anything touches, and contacts and friction with the carrier treat the body as at
    /// rest on it, so the carrier's motion is never added again through them. The body's velocity
    /// is then its own, relative to the carrier.
    void setBodyCarrier(BodyId body, BodyId carrier);
    /// The body's carrier as set, or an unset handle.
    BodyId bodyCarrier(BodyId body) const;
    /// Teleports the body's object to a world pose, keeping its velocity (a kinematic body gains none).
    void setPose(BodyId body, const PhysicsPose& pose);
    /// The world pose of the body's object after the last step or pose write.
    PhysicsPose pose(BodyId body) const;
    /// The pose to draw at alpha (0..1) of the way from the last step to the next; the last
    /// step's pose when interpolation is off.
    PhysicsPose interpolatedPose(BodyId body, float alpha) const;

    /// Whether the body is asleep (resting, not simulated until woken or touched).
    bool isSleeping(BodyId body) const;
    /// Puts the body to sleep until something touches it or it is woken.
    void sleep(BodyId body);
    /// Wakes the body.
    void wakeUp(BodyId body);

    // ---- Colliders -------------------------------------------------------------------------

    /// Creates a collider, attached to desc.body when set, otherwise static at desc.ownerPose.
    ColliderId createCollider(const ColliderDesc& desc);
    /// Removes a collider: its contacts end and the bodies resting on it wake.
    void removeCollider(ColliderId collider);
    /// Whether the handle names a live collider.
    bool isValid(ColliderId collider) const;
    /// The collider's current description (nullptr for an invalid handle); read at once, do not keep.
    const ColliderDesc* colliderDesc(ColliderId collider) const;

    /// Enables or disables a collider; disabling ends its contacts and wakes bodies resting on it.
    void setColliderEnabled(ColliderId collider, bool enabled);
    /// Whether the collider is enabled.
    bool colliderEnabled(ColliderId collider) const;
    /// Turns a collider into a trigger volume or back; its contacts and triggers end.
    void setColliderTrigger(ColliderId collider, bool isTrigger);
    /// Whether the collider is a trigger volume.
    bool colliderIsTrigger(ColliderId collider) const;
    /// The collider's layer 0..31.
    void setColliderLayer(ColliderId collider, int layer);
    int colliderLayer(ColliderId collider) const;
    /// The owner's value handed back in events and hits (0 for an invalid handle).
    void setColliderUserData(ColliderId collider, uint64_t userData);
    uint64_t colliderUserData(ColliderId collider) const;
    /// Attaches a collider to a body, or makes it static with an unset handle (at its current world pose).
    void setColliderBody(ColliderId collider, BodyId body);
    /// The collider's body, unset when static.
    BodyId colliderBody(ColliderId collider) const;
    /// Moves a static collider by its owner's world pose (ignored for a collider on a body).
    void setColliderOwnerPose(ColliderId collider, const PhysicsPose& ownerPose);
    /// The pose of the collider's object relative to its owner (body or owner pose); a change below
    /// float noise (1e-6) is ignored, anything else rebuilds the shape.
    void setColliderLocalPose(ColliderId collider, const Vector3& localPosition, const Quaternion& localRotation);
    /// The world scale of the collider's object; the shape is rebuilt.
    void setColliderScale(ColliderId collider, const Vector3& scale);
    /// The shape's centre in the collider object's space; the shape is rebuilt.
    void setColliderCenter(ColliderId collider, const Vector3& center);
    /// Box size (full size, object units).
    void setBoxSize(ColliderId collider, const Vector3& size);
    /// Sphere or capsule radius.
    void setRadius(ColliderId collider, float radius);
    /// Capsule total height and axis (0 x, 1 y, 2 z).
    void setCapsuleHeight(ColliderId collider, float height, int axis);
    /// Replaces a mesh collider's triangles.
    void setMesh(ColliderId collider, std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    /// Friction and bounciness (see ColliderDesc).
    void setColliderMaterial(ColliderId collider, float friction, float bounciness);

    /// The world axis-aligned box of the shape as placed (exact for a rotated box); empty when
    /// disabled or invalid.
    Bounds bounds(ColliderId collider) const;
    /// The point on or in the collider closest to p (p itself when inside; for a mesh the
    /// nearest point of its surface); p itself when disabled or invalid.
    Vector3 closestPoint(ColliderId collider, const Vector3& p) const;

    // ---- Queries (rebuild pending changes first; trigger volumes count unless excluded) ------

    /// The nearest collider hit by the ray within maxDistance on the mask's layers. A ray never
    /// hits a collider it starts inside (a mesh only from its front side).
    std::optional<RaycastHit> raycast(const Vector3& origin, const Vector3& direction,
                                      float maxDistance = Mathf::Infinity, uint32_t layerMask = LayerMask::Everything,
                                      bool includeTriggers = true) const;
    /// Every collider hit by the ray (its nearest hit each), nearest first.
    std::vector<RaycastHit> raycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance = Mathf::Infinity, uint32_t layerMask = LayerMask::Everything,
                                       bool includeTriggers = true) const;
    /// The colliders overlapping a sphere, in the order they were created.
    std::vector<ColliderId> overlapSphere(const Vector3& center, float radius, uint32_t layerMask = LayerMask::Everything,
                                          bool includeTriggers = true) const;
    /// The colliders overlapping a box, in the order they were created.
    std::vector<ColliderId> overlapBox(const Vector3& center, const Vector3& halfExtents,
                                       const Quaternion& rotation = Quaternion::identity(),
                                       uint32_t layerMask = LayerMask::Everything, bool includeTriggers = true) const;
    /// Whether any collider overlaps the sphere (the ground test).
    bool checkSphere(const Vector3& center, float radius, uint32_t layerMask = LayerMask::Everything,
                     bool includeTriggers = true) const;

    // ---- Events of the last step -----------------------------------------------------------

    /// Contact begin/stay/end events, in a fixed order of collider pairs.
    const std::vector<ContactEvent>& contactEvents() const;
    /// The points of a contact event (normals as seen by A).
    std::span<const ContactPoint> contactPoints(const ContactEvent& event) const;
    /// Every point of the last step's contact events.
    const std::vector<ContactPoint>& contactPoints() const;
    /// Trigger enter/exit events, in a fixed order of collider pairs.
    const std::vector<TriggerEvent>& triggerEvents() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bf
