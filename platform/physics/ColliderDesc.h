#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/BodyId.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsPose.h"

namespace bf {

/// Everything needed to create a collider; use designated initialisers for what differs.
/// Sizes and the centre are in the collider object's own units and are multiplied by scale;
/// localPosition is in metres in the owner's frame.
struct ColliderDesc {
    /// The kind of shape.
    ColliderShape shape = ColliderShape::Box;
    /// Centre of the shape in the collider object's own space.
    Vector3 center;
    /// Full size of a box.
    Vector3 size{1.0f, 1.0f, 1.0f};
    /// Radius of a sphere or capsule.
    float radius = 0.5f;
    /// Total height of a capsule, caps included, along its axis.
    float height = 2.0f;
    /// The capsule's axis: 0 x, 1 y, 2 z.
    int axis = 1;
    /// Mesh vertices in the collider object's own space.
    std::vector<Vector3> vertices;
    /// Mesh triangles, three vertex indices each (front faces wind clockwise seen from the front).
    std::vector<uint32_t> indices;

    /// The body this collider belongs to; unset means a static collider.
    BodyId body;
    /// Pose of the collider's object relative to the body's object (or to ownerPose when static).
    Vector3 localPosition;
    /// Rotation of the collider's object relative to its owner.
    Quaternion localRotation;
    /// World pose of the owner of a static collider (ignored when attached to a body).
    PhysicsPose ownerPose;
    /// World (lossy) scale of the collider's object.
    Vector3 scale{1.0f, 1.0f, 1.0f};

    /// A trigger volume reports enter/exit and never pushes.
    bool isTrigger = false;
    /// A disabled collider takes no part in contacts, triggers or queries.
    bool enabled = true;
    /// Collision layer 0..31.
    int layer = 0;
    /// Any value the owner wants back in events and query hits (a component handle, say).
    uint64_t userData = 0;
    /// Friction against another collider: the combined value is the geometric mean of both.
    float friction = 0.6f;
    /// Bounciness 0..1: the combined value is the product of both.
    float bounciness = 0.0f;
};

}  // namespace bf
