#pragma once
// A small world builder shared by the physics tests.
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace bf::test {

constexpr float kStep = 0.02f;

/// A world with helpers to add a floor, boxes and spheres, and to step it.
struct PhysicsTestScene {
    PhysicsWorld world;

    /// A static floor whose top is at y = 0.
    ColliderId addFloor(int layer = 0, uint64_t userData = 100) {
        return world.createCollider({.shape = ColliderShape::Box, .size = {20.0f, 1.0f, 20.0f},
                                     .ownerPose = {{0.0f, -0.5f, 0.0f}, {}}, .layer = layer, .userData = userData});
    }

    /// A unit box body at a position, with its collider.
    BodyId addBox(const Vector3& position, bool kinematic = false, ColliderId* colliderOut = nullptr, int layer = 0,
                  uint64_t userData = 0) {
        BodyId b = world.createBody({.isKinematic = kinematic, .pose = {position, {}}, .userData = userData});
        ColliderId c = world.createCollider({.shape = ColliderShape::Box, .body = b, .layer = layer, .userData = userData});
        if (colliderOut) *colliderOut = c;
        return b;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(kStep);
    }

    /// The contact events of the last step between two colliders (in either order).
    std::vector<ContactEvent> contactsBetween(ColliderId a, ColliderId b) const {
        std::vector<ContactEvent> out;
        for (const ContactEvent& e : world.contactEvents())
            if ((e.colliderA == a && e.colliderB == b) || (e.colliderA == b && e.colliderB == a)) out.push_back(e);
        return out;
    }
};

}  // namespace bf::test
