#pragma once
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/math/Vector3.h"

namespace bf {

class Collider;
class GameObject;
class Rigidbody;

/// One point of a contact as the receiving object sees it.
struct ContactPointInfo {
    Vector3 point;
    /// Out of the receiver's surface, towards the other object.
    Vector3 normal;
    float separation = 0.0f;
};

/// What a behaviour is told about a contact: the other side and the contact points.
struct Collision {
    /// The other side: its object (the object of its rigid body when its collider belongs to one,
    /// so a compound body's child collider names the body's object; else the collider's own
    /// object), its collider and its rigid body (empty when it has none).
    Handle<GameObject> gameObject;
    Handle<Collider> collider;
    Handle<Rigidbody> rigidbody;
    /// The receiver's own collider in this contact.
    Handle<Collider> thisCollider;
    std::vector<ContactPointInfo> contacts;
    /// Velocity of the other body relative to the receiver's.
    Vector3 relativeVelocity;

    GameObject* other() const { return gameObject.get(); }
};

}  // namespace bf
