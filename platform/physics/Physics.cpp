/*
 * Answers scene queries for game code by running them in the physics world and translating the
 * results into colliders. Each query first fetches the current engine's physics system and
 * synchronises it, and without an engine or system it reports nothing found. World hits carry user
 * data, which is mapped back to a Collider. Raycasts and overlap lists drop results with no
 * collider, while the two checks report what the world itself finds.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

namespace {
// Calls sync() before handing the system out, so a query must come through here and not read the
// world directly. Null means there is nothing to query.
PhysicsSystem* ready() {
    Engine* e = Engine::current();
    PhysicsSystem* s = e ? e->system<PhysicsSystem>() : nullptr;
    if (s) s->sync();
    return s;
}
RayHit toHit(const RaycastHit& h) {
    RayHit r;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    // The mapping can give null, so the rigidbody and transform are read only through a collider
    // that was found.
    r.collider = PhysicsSystem::colliderOf(h.colliderUserData);
    r.rigidbody = r.collider ? r.collider->attachedRigidbody() : nullptr;
    r.transform = r.collider ? r.collider->transform() : nullptr;
    return r;
}
std::vector<Collider*> toColliders(PhysicsSystem* s, const std::vector<ColliderId>& ids) {
    std::vector<Collider*> out;
    for (ColliderId id : ids)
        if (Collider* c = PhysicsSystem::colliderOf(s->world().colliderUserData(id))) out.push_back(c);
    return out;
}
}  // namespace

std::optional<RayHit> Physics::Raycast(const Vector3& o, const Vector3& d, float maxDistance, uint32_t mask,
                                       QueryTriggerInteraction q) {
    PhysicsSystem* s = ready();
    if (!s) return std::nullopt;
    auto h = s->world().raycast(o, d, maxDistance, mask, q == QueryTriggerInteraction::Collide);
    if (!h) return std::nullopt;
    RayHit r = toHit(*h);
    // A hit that maps to no collider counts as a miss; no further hit along the ray is tried.
    if (!r.collider) return std::nullopt;
    return r;
}

std::vector<RayHit> Physics::RaycastAll(const Vector3& o, const Vector3& d, float maxDistance, uint32_t mask,
                                        QueryTriggerInteraction q) {
    std::vector<RayHit> out;
    PhysicsSystem* s = ready();
    if (!s) return out;
    for (const auto& h : s->world().raycastAll(o, d, maxDistance, mask, q == QueryTriggerInteraction::Collide)) {
        RayHit r = toHit(h);
        if (r.collider) out.push_back(r);
    }
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& c, float radius, uint32_t mask, QueryTriggerInteraction q) {
    PhysicsSystem* s = ready();
    if (!s) return {};
    return toColliders(s, s->world().overlapSphere(c, radius, mask, q == QueryTriggerInteraction::Collide));
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& c, const Vector3& half, const Quaternion& rot, uint32_t mask,
                                           QueryTriggerInteraction q) {
    PhysicsSystem* s = ready();
    if (!s) return {};
    return toColliders(s, s->world().overlapBox(c, half, rot, mask, q == QueryTriggerInteraction::Collide));
}

bool Physics::CheckSphere(const Vector3& c, float radius, uint32_t mask, QueryTriggerInteraction q) {
    PhysicsSystem* s = ready();
    return s && s->world().checkSphere(c, radius, mask, q == QueryTriggerInteraction::Collide);
}

bool Physics::CheckBox(const Vector3& c, const Vector3& half, const Quaternion& rot, uint32_t mask,
                       QueryTriggerInteraction q) {
    PhysicsSystem* s = ready();
    // Builds the whole overlap list just to see whether it is empty, so it costs as much as an
    // overlap query.
    return s && !s->world().overlapBox(c, half, rot, mask, q == QueryTriggerInteraction::Collide).empty();
}

}  // namespace bf
