#pragma once
#include "platform/engine/Reflect.h"
#include "platform/physics/BodyConstraints.h"
#include "platform/physics/BodyId.h"
#include "platform/physics/CollisionDetection.h"
#include "platform/physics/ForceMode.h"

namespace bf {

class PhysicsWorld;

/// Whether a body's drawn pose blends between physics steps.
enum class RigidbodyInterpolation { None, Interpolate };

/// A rigid body moved by physics; colliders on its object and children move with it.
class Rigidbody : public Component {
    BF_COMPONENT(Rigidbody)
public:
    static constexpr ComponentKind kComponentKind = ComponentKind::Plain;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetection collisionDetectionMode = CollisionDetection::Discrete;
    /// Frozen axes, as names: "FreezePositionX" ... "FreezeRotationZ", "FreezeRotation", "FreezeAll".
    std::vector<std::string> constraintNames;

    static void reflect(TypeBuilder<Rigidbody>& t);
    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    void onSettingsLoaded() override;

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& v);
    /// Adds a force in one of the four modes.
    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Moves a kinematic body to a position during the next step (sets it at once otherwise).
    void movePosition(const Vector3& p);
    void moveRotation(const Quaternion& q);
    /// The body's world position and rotation; writing them teleports it, keeping its velocity.
    Vector3 position() const;
    Quaternion rotation() const;
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);

    bool kinematic() const { return isKinematic; }
    void setKinematic(bool k);
    bool gravity() const { return useGravity; }
    void setUseGravity(bool g);
    BodyConstraints constraints() const { return constraints_; }
    void setConstraints(BodyConstraints c);
    void setInterpolation(RigidbodyInterpolation i);
    void setCollisionDetectionMode(CollisionDetection m);
    void setMass(float m);
    void setDrag(float d);
    void wakeUp();
    void sleep();
    bool isSleeping() const;

    /// The native body (invalid before creation).
    BodyId bodyId() const { return body_; }
    /// The kinematic body whose motion carries this one: the nearest rigid body on an object
    /// above this one, when it is kinematic (a moving platform the character was made a child
    /// of), or nullptr. A carried body's velocity is its own, relative to the carrier.
    Rigidbody* carrier() const;

    /// Used by the physics system to tell whether the transform moved since it last synced.
    uint64_t syncedVersion = 0;
    /// Set by a kinematic move position or rotation: the transform follows after the next step.
    bool moveOwed = false;

private:
    /// The physics world, when this body lives in it.
    PhysicsWorld* live() const;

    BodyConstraints constraints_ = BodyConstraints::None;
    BodyId body_;
};

}  // namespace bf
