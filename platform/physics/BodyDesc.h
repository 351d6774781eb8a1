#pragma once
#include <cstdint>

#include "platform/math/Vector3.h"
#include "platform/physics/BodyConstraints.h"
#include "platform/physics/CollisionDetection.h"
#include "platform/physics/PhysicsPose.h"

namespace bf {

/// Everything needed to create a rigid body; use designated initialisers for what differs.
struct BodyDesc {
    /// Mass in kilograms (ignored while kinematic or static; at least 0.0001).
    float mass = 1.0f;
    /// Whether world gravity pulls the body.
    bool useGravity = true;
    /// Moved only by movePosition/moveRotation/setPose, never by forces or contacts.
    bool isKinematic = false;
    /// Marked static: the body does not move at all and acts as fixed scenery.
    bool isStatic = false;
    /// Linear drag: each step velocity is multiplied by 1 / (1 + step time * drag).
    float linearDrag = 0.0f;
    /// Angular drag, applied to the angular velocity like linearDrag.
    float angularDrag = 0.05f;
    /// World axes along which the body may not move or turn.
    BodyConstraints constraints = BodyConstraints::None;
    /// Whether interpolatedPose blends between the last two steps for drawing.
    bool interpolate = false;
    /// Protection against tunnelling when the body moves fast.
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    /// World pose of the body's object.
    PhysicsPose pose;
    /// Initial velocity in metres per second.
    Vector3 velocity;
    /// Initial angular velocity in radians per second.
    Vector3 angularVelocity;
    /// Any value the owner wants back in events and query hits (a component handle, say).
    uint64_t userData = 0;
};

}  // namespace bf
