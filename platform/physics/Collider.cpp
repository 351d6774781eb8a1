/*
 * Ties collider components to their counterparts in the physics world. awake() hands the component
 * to the physics system and onDestroy() takes it out again; in between, calls reach the world
 * through collider_ and do nothing, or return a fallback, while that id is not valid. Each
 * concrete type fills a ColliderDesc in describe(), and refreshShape() pushes it into the existing
 * collider.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

namespace {
PhysicsSystem* physicsOf(const Component& c) { return c.engine().system<PhysicsSystem>(); }
PhysicsWorld* worldOf(const Component& c) {
    PhysicsSystem* s = physicsOf(c);
    return s ? &s->world() : nullptr;
}
}  // namespace

void Collider::awake() {
    if (PhysicsSystem* s = physicsOf(*this)) s->addCollider(this);
    else Log::once(this, "physics", LogLevel::Error, "Collider: no physics service");
}

void Collider::onEnable() {
    if (PhysicsWorld* w = worldOf(*this); w && w->isValid(collider_)) {
        // Runs before the switch, so whatever it brings up to date is in place when the collider
        // starts to take part in contacts and queries.
        if (auto* s = physicsOf(*this)) s->sync();
        w->setColliderEnabled(collider_, true);
    }
}

void Collider::onDisable() {
    if (PhysicsWorld* w = worldOf(*this); w && w->isValid(collider_)) w->setColliderEnabled(collider_, false);
}

void Collider::onDestroy() {
    if (PhysicsSystem* s = physicsOf(*this)) s->removeCollider(this);
    // A default id is never valid, so later calls on this component fall through their isValid
    // checks.
    collider_ = {};
}

// Loaded values land in the fields without passing through a setter, so the world's collider has
// to be told afterwards.
void Collider::onSettingsLoaded() { refreshShape(); }

void Collider::refreshShape() {
    PhysicsWorld* w = worldOf(*this);
    if (!w || !w->isValid(collider_)) return;
    ColliderDesc d;
    describe(d);
    w->setColliderCenter(collider_, d.center);
    // Trigger flag, friction and bounciness come from the members because the describe() overrides
    // here fill in only the shape and its centre. Layer, pose and enabled state are left as they
    // are.
    w->setColliderTrigger(collider_, isTrigger);
    w->setColliderMaterial(collider_, friction, bounciness);
    switch (d.shape) {
        case ColliderShape::Box: w->setBoxSize(collider_, d.size); break;
        case ColliderShape::Sphere: w->setRadius(collider_, d.radius); break;
        case ColliderShape::Capsule:
            w->setRadius(collider_, d.radius);
            w->setCapsuleHeight(collider_, d.height, d.axis);
            break;
        case ColliderShape::Mesh: w->setMesh(collider_, d.vertices, d.indices); break;
    }
}

void Collider::setTrigger(bool t) {
    isTrigger = t;
    if (PhysicsWorld* w = worldOf(*this); w && w->isValid(collider_)) w->setColliderTrigger(collider_, t);
}

Bounds Collider::bounds() const {
    PhysicsWorld* w = worldOf(*this);
    if (!w || !w->isValid(collider_)) return {};
    if (auto* s = physicsOf(*this)) s->sync();
    return w->bounds(collider_);
}

Vector3 Collider::closestPoint(const Vector3& p) const {
    PhysicsWorld* w = worldOf(*this);
    // Without a collider in the world the result is p itself, which a caller cannot tell apart
    // from p lying inside the shape.
    if (!w || !w->isValid(collider_)) return p;
    if (auto* s = physicsOf(*this)) s->sync();
    return w->closestPoint(collider_, p);
}

// The body is kept as an id and looked up on each call. The cast is unchecked, so attachedBody
// must only ever hold the id of a Rigidbody.
Rigidbody* Collider::attachedRigidbody() const { return static_cast<Rigidbody*>(Object::resolve(attachedBody)); }

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    reflectCollider(t);
    t.field("size", &BoxCollider::size);
}
void BoxCollider::describe(ColliderDesc& d) const {
    d.shape = ColliderShape::Box;
    d.center = center;
    d.size = size;
}
BF_REGISTER_COMPONENT(BoxCollider)

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    reflectCollider(t);
    t.field("radius", &SphereCollider::radius);
}
void SphereCollider::describe(ColliderDesc& d) const {
    d.shape = ColliderShape::Sphere;
    d.center = center;
    d.radius = radius;
}
BF_REGISTER_COMPONENT(SphereCollider)

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    reflectCollider(t);
    t.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height).field("direction", &CapsuleCollider::direction);
}
void CapsuleCollider::describe(ColliderDesc& d) const {
    d.shape = ColliderShape::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    // An axis outside 0..2 falls back to y: both -1 and 3 give 1.
    d.axis = direction < 0 || direction > 2 ? 1 : direction;
}
BF_REGISTER_COMPONENT(CapsuleCollider)

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    reflectCollider(t);
    t.field("mesh", &MeshCollider::mesh);
}
void MeshCollider::describe(ColliderDesc& d) const {
    d.shape = ColliderShape::Mesh;
    d.center = center;
    // The flag decides, not the list size, so triangles given by code win over the mesh name even
    // when the lists are empty.
    if (hasOwnTriangles_) {
        d.vertices = vertices_;
        d.indices = indices_;
    } else if (!mesh.empty() && meshSource) {
        // A failed lookup is only logged; the description is still used with whatever the lists
        // hold.
        if (!meshSource(mesh, d.vertices, d.indices))
            Log::once(this, "mesh", LogLevel::Warning, "MeshCollider: unknown mesh \"" + mesh + "\"");
    }
}
void MeshCollider::setTriangles(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    hasOwnTriangles_ = true;
    // Must come last, because describe() reads the members set above. If the world has no collider
    // yet, this does nothing and the lists wait for a later describe().
    refreshShape();
}
BF_REGISTER_COMPONENT(MeshCollider)

}  // namespace bf
