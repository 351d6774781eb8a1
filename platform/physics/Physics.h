/*
 * Declares the static scene queries and the hit record they return. Raycasts give RayHit values,
 * overlaps give collider pointers and checks give a plain yes or no. Unless told otherwise, a
 * query covers all layers and counts triggers. No state is kept between calls, and the pointers
 * handed out are plain ones that the caller does not own.
 */
#pragma once
#include <optional>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/LayerMask.h"

namespace bf {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query counts trigger volumes.
enum class QueryTriggerInteraction { Collide, Ignore };

/// A ray hit as game code sees it.
struct RayHit {
    Vector3 point;
    Vector3 normal;
    // Stays zero in a default-made hit, so test the collider or the optional, not the distance, to
    // tell whether something was hit.
    float distance = 0.0f;
    Collider* collider = nullptr;
    // Null when the collider has no attached rigidbody, so check it before use even on a valid
    // hit.
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

/// Scene queries against the live physics world.
struct Physics {
    static std::optional<RayHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
                                         uint32_t layerMask = LayerMask::Everything,
                                         QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
    // Gives an empty vector when nothing is hit, and leaves the order of hits as the world
    // returned it.
    static std::vector<RayHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
                                          uint32_t layerMask = LayerMask::Everything,
                                          QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                uint32_t layerMask = LayerMask::Everything,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
    // Takes half extents: (1, 1, 1) covers a box two units wide on each axis.
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& rotation = Quaternion::identity(),
                                             uint32_t layerMask = LayerMask::Everything,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
    static bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask = LayerMask::Everything,
                            QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                         const Quaternion& rotation = Quaternion::identity(),
                         uint32_t layerMask = LayerMask::Everything,
                         QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
};

}  // namespace bf
