/*
 * Calls staticType() on the four collider components and Rigidbody, so one function call reaches
 * all five types.
 */
#include "platform/physics/RegisterTypes.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

void registerPhysicsTypes() {
    BoxCollider::staticType();
    CapsuleCollider::staticType();
    MeshCollider::staticType();
    Rigidbody::staticType();
    SphereCollider::staticType();
}

}  // namespace bf
