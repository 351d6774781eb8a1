// Colliders: their placed geometry and Bullet shapes, static colliders, and the collider settings.
#include "platform/physics/PhysicsWorldImpl.h"

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Slots.h"

namespace bf {

using namespace physics_internal;

namespace {

// Smallest half extent or radius, so that a zero size or scale still gives a usable shape.
constexpr float kMinSize = 1e-4f;
constexpr float kBoxMargin = 0.04f;

}  // namespace

// Recomputes the placed geometry of a collider from its description.
inline void PhysicsWorld::Impl::computeGeometry(ColliderRec& c) {
    const ColliderDesc& d = c.desc;
    Vector3 s = d.scale;
    // Sizes use the absolute scale, while the centre keeps the sign so that a mirrored object has
    // its collider on the mirrored side.
    Vector3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    Vector3 centre = Vector3::scale(d.center, s);
    btQuaternion rot = toBt(unit(d.localRotation));
    // The scaled centre is rotated and then added to the local position, which is not scaled here.
    // Centre (1, 0, 0), scale (-2, 1, 1) and position (5, 0, 0) without rotation give 5 - 2 = 3 on
    // x.
    c.shapeLocal = btTransform(rot, toBt(d.localPosition) + quatRotate(rot, toBt(centre)));
    c.axis = std::clamp(d.axis, 0, 2);
    switch (d.shape) {
        case ColliderShape::Box: {
            // Half extents: a size of 2 with a scale of 3 gives 3.
            Vector3 h = Vector3::scale(d.size, as) * 0.5f;
            c.half = btVector3(std::max(std::fabs(h.x), kMinSize), std::max(std::fabs(h.y), kMinSize),
                               std::max(std::fabs(h.z), kMinSize));
            break;
        }
        case ColliderShape::Sphere:
            // A sphere cannot be stretched, so the largest scale counts: radius 0.5 with scale (1,
            // 2, 3) becomes 1.5.
            c.radius = std::max(std::fabs(d.radius) * std::max({as.x, as.y, as.z}), kMinSize);
            break;
        case ColliderShape::Capsule: {
            int a = c.axis;
            // The two axes across the capsule; for axis 1 these are 2 and 0. The larger scale sets
            // the radius.
            float across = std::max(as[(a + 1) % 3], as[(a + 2) % 3]);
            c.radius = std::max(std::fabs(d.radius) * across, kMinSize);
            float total = std::fabs(d.height) * as[a];
            // The height includes both caps, so height 2 and radius 0.5 leave a half segment of
            // 0.5. A height below the diameter gives 0, which is a sphere.
            c.halfSegment = std::max(0.0f, total * 0.5f - c.radius);
            break;
        }
        case ColliderShape::Mesh: {
            c.verts.clear();
            c.tris.clear();
            c.verts.reserve(d.vertices.size());
            for (const Vector3& v : d.vertices) c.verts.push_back(toBt(Vector3::scale(v, s)));
            // An odd number of negative scales turns the triangles inside out. Scale (-1, 1, 1)
            // needs the swap below to restore the winding, (-1, -1, 1) does not.
            bool mirrored = s.x * s.y * s.z < 0.0f;
            // One or two indices left over at the end do not make a triangle and are ignored.
            for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
                uint32_t i0 = d.indices[i], i1 = d.indices[i + 1], i2 = d.indices[i + 2];
                if (i0 >= c.verts.size() || i1 >= c.verts.size() || i2 >= c.verts.size()) {
                    Log::once(this, "mesh collider index", LogLevel::Warning,
                              "Mesh collider has a triangle index out of range; triangle skipped");
                    continue;
                }
                if (mirrored) std::swap(i1, i2);
                c.tris.insert(c.tris.end(), {i0, i1, i2});
            }
            // A mesh with no usable triangles keeps zero bounds.
            c.meshMin = c.meshMax = btVector3(0, 0, 0);
            for (size_t i = 0; i < c.tris.size(); ++i) {
                const btVector3& v = c.verts[c.tris[i]];
                // Starts from the first used vertex, so the origin is not pulled into the bounds.
                // Vertices that no triangle uses do not count.
                if (i == 0) c.meshMin = c.meshMax = v;
                c.meshMin.setMin(v);
                c.meshMax.setMax(v);
            }
            break;
        }
    }
    syncQuery(c);
}

inline void PhysicsWorld::Impl::syncQuery(const ColliderRec& c) {
    // The slot is worked out from the record's address, so c must be the element inside colliders
    // and not a copy. The object pointer and childIdentity are filled in elsewhere, when the
    // object enters the world.
    QueryShape& q = queryShapes[static_cast<size_t>(&c - colliders.data())];
    q.half = c.half;
    q.layerBit = LayerMask::of(clampLayer(c.desc.layer));
    q.radius = c.radius;
    q.halfSegment = c.halfSegment;
    q.shape = static_cast<uint8_t>(c.desc.shape);
    q.axis = static_cast<uint8_t>(c.axis);
    q.trigger = c.desc.isTrigger;
}

// Changes a collider's shape settings and rebuilds its shape at the next flush.
template <class Fn>
inline void PhysicsWorld::Impl::changeShape(ColliderId id, Fn&& fn) {
    ColliderRec* c = collider(id);
    if (!c) return;
    fn(c->desc);
    computeGeometry(*c);
    // Bodies resting on the old shape are woken now, as they would otherwise sleep on while it
    // changes under them.
    wakeTouching(liveObjectOf(*c));
    markColliderDirty(id.index, true);
}

// Radius of the largest sphere around the centre that fits inside, used for the body's continuous
// detection. Meshes give 0, but they never reach that use because rebuildBody makes them
// followers.
float PhysicsWorld::Impl::inscribedRadius(const ColliderRec& c) const {
    switch (c.desc.shape) {
        case ColliderShape::Box: return std::min({c.half.x(), c.half.y(), c.half.z()});
        case ColliderShape::Sphere:
        case ColliderShape::Capsule: return c.radius;
        case ColliderShape::Mesh: return 0.0f;
    }
    return 0.0f;
}

// Weights a solid when rebuildBody finds the centre of mass.
float PhysicsWorld::Impl::volume(const ColliderRec& c) const {
    switch (c.desc.shape) {
        case ColliderShape::Box: return 8.0f * c.half.x() * c.half.y() * c.half.z();
        case ColliderShape::Sphere: return 4.0f / 3.0f * Mathf::PI * c.radius * c.radius * c.radius;
        case ColliderShape::Capsule:
            // A cylinder plus the two caps, which form one sphere. Radius 1 and half segment 1
            // give PI * (2 + 4/3), about 10.47.
            return Mathf::PI * c.radius * c.radius * (2.0f * c.halfSegment + 4.0f / 3.0f * c.radius);
        case ColliderShape::Mesh: return 0.0f;
    }
    return 0.0f;
}

void PhysicsWorld::Impl::buildShape(ColliderRec& c) {
    // The shape is freed before the mesh because a Bullet mesh shape reads its triangles from
    // there.
    c.shape.reset();
    c.mesh.reset();
    switch (c.desc.shape) {
        case ColliderShape::Box: {
            auto box = std::make_unique<btBoxShape>(c.half);
            float minHalf = std::min({c.half.x(), c.half.y(), c.half.z()});
            // The margin lies inside the box, so a thin box needs a smaller one: a smallest half
            // extent of 0.05 gives 0.025, while 1 is capped at 0.04.
            box->setMargin(std::min(kBoxMargin, minHalf * 0.5f));
            c.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere: c.shape = std::make_unique<btSphereShape>(c.radius); break;
        case ColliderShape::Capsule: {
            // Bullet measures a capsule between the centres of its caps, so the radius is not
            // included.
            float h = c.halfSegment * 2.0f;
            if (c.axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(c.radius, h);
            else if (c.axis == 2) c.shape = std::make_unique<btCapsuleShapeZ>(c.radius, h);
            else c.shape = std::make_unique<btCapsuleShape>(c.radius, h);
            break;
        }
        case ColliderShape::Mesh: {
            // Bullet cannot build its triangle tree from nothing, so a mesh without triangles gets
            // the empty shape.
            if (c.tris.empty()) {
                c.shape = std::make_unique<btEmptyShape>();
                break;
            }
            c.mesh = std::make_unique<btTriangleMesh>(true, false);
            for (size_t i = 0; i < c.tris.size(); i += 3)
                c.mesh->addTriangle(c.verts[c.tris[i]], c.verts[c.tris[i + 1]], c.verts[c.tris[i + 2]], false);
            // The shape keeps only a pointer to the triangles, so c.mesh has to live as long as
            // the shape does.
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true, true);
            break;
        }
    }
    c.shapeDirty = false;
}

// Takes the object out of the world but keeps it for reuse. For a solid there is nothing to
// remove, as its body stands in for it.
void PhysicsWorld::Impl::removeColliderObject(ColliderRec& c) {
    if (c.inWorld) {
        world.removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
}

// Puts a collider into the world as its own object, either standalone or as a follower. It adds
// without checking inWorld, so the collider must have been removed first.
void PhysicsWorld::Impl::addColliderObject(uint32_t slot, const btTransform& xf) {
    ColliderRec& c = colliders[slot];
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c.object.get();
    o->setCollisionShape(c.shape.get());
    o->setWorldTransform(xf);
    o->setInterpolationWorldTransform(xf);
    // Followers are static to Bullet as well; placeFollowers moves them.
    int cf = btCollisionObject::CF_STATIC_OBJECT;
    // Overlaps are still detected, but nothing is pushed back.
    if (c.desc.isTrigger) cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(cf);
    // The root is stored for the same reason as on bodies: Bullet multiplies the two values on
    // contact.
    o->setFriction(std::sqrt(std::max(0.0f, c.desc.friction)));
    o->setRestitution(std::clamp(c.desc.bounciness, 0.0f, 1.0f));
    int flags = c.desc.isTrigger ? kFlagTrigger : 0;
    if (c.body >= 0) flags |= kFlagHasBody;
    o->setUserIndex(static_cast<int>(slot));
    o->setUserIndex2(flags);
    o->setUserIndex3(c.body >= 0 ? c.body + 1 : 0);
    int layer = clampLayer(c.desc.layer);
    world.addCollisionObject(o, static_cast<int>(LayerMask::of(layer)), static_cast<int>(layerMasks[layer]));
    c.inWorld = true;
    queryShapes[slot].object = o;
    // The object's transform is already the collider's own, so queries have no child offset to
    // apply.
    queryShapes[slot].childIdentity = true;
}

void PhysicsWorld::Impl::refreshStaticCollider(uint32_t slot) {
    ColliderRec& c = colliders[slot];
    removeColliderObject(c);
    c.role = Role::None;
    // Disabled colliders stay out of the world, and those with a body are placed by rebuildBody.
    if (!c.desc.enabled || c.body >= 0) return;
    c.role = Role::Static;
    addColliderObject(slot, toBt(c.desc.ownerPose) * c.shapeLocal);
}

// ---- Colliders --------------------------------------------------------------------------------

ColliderId PhysicsWorld::createCollider(const ColliderDesc& desc) {
    Impl& w = *impl_;
    const uint32_t slot = takeSlot(w.colliders, w.freeColliders);
    // queryShapes runs parallel to colliders and has to grow with it before computeGeometry, which
    // writes to the entry of this slot.
    if (slot == w.queryShapes.size()) w.queryShapes.emplace_back();
    Impl::ColliderRec& c = w.colliders[slot];
    // The stamp is renewed when the collider changes body or trigger state; the serial is given
    // only here.
    c.stamp = w.nextStamp++;
    c.serial = w.nextSerial++;
    c.desc = desc;
    c.desc.layer = clampLayer(desc.layer);
    c.desc.ownerPose.rotation = unit(desc.ownerPose.rotation);
    if (auto* b = w.body(desc.body)) {
        c.body = static_cast<int32_t>(desc.body.index);
        b->attached.push_back(slot);
    } else {
        // An id that matches no body makes a standalone collider, and the stored id is cleared to
        // say so.
        c.desc.body = {};
    }
    w.computeGeometry(c);
    w.markColliderDirty(slot, true);
    return ColliderId{slot, c.generation};
}

void PhysicsWorld::removeCollider(ColliderId id) {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    if (!c) return;
    w.treesChanged();
    // Done before removal, while the object can still be used to find what touches it.
    w.wakeTouching(w.liveObjectOf(*c));
    w.removeColliderObject(*c);
    if (c->body >= 0) {
        Impl::BodyRec& b = w.bodies[c->body];
        b.attached.erase(std::remove(b.attached.begin(), b.attached.end(), id.index), b.attached.end());
        // The body's shape refers to this collider's shape: take the body out until it is rebuilt.
        w.removeBodyObject(b);
        w.markBodyDirty(static_cast<uint32_t>(c->body));
    }
    // The collision object points to the shape and the shape to the mesh, so they are freed in
    // that order.
    c->object.reset();
    c->shape.reset();
    c->mesh.reset();
    c->alive = false;
    c->body = -1;
    c->role = Impl::Role::None;
    c->dirty = false;
    w.freeColliders.push_back(id.index);
}

bool PhysicsWorld::isValid(ColliderId id) const { return impl_->collider(id) != nullptr; }

const ColliderDesc* PhysicsWorld::colliderDesc(ColliderId id) const {
    auto* c = impl_->collider(id);
    // Points into the record itself, so use it at once: creating colliders may move the storage,
    // and removal frees the slot.
    return c ? &c->desc : nullptr;
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    if (!c || c->desc.enabled == enabled) return;
    // Only switching off can take support away from a sleeping body, so only that case wakes the
    // neighbours.
    if (!enabled) w.wakeTouching(w.liveObjectOf(*c));
    c->desc.enabled = enabled;
    w.markColliderDirty(id.index, false);
}
bool PhysicsWorld::colliderEnabled(ColliderId id) const {
    auto* c = impl_->collider(id);
    return c && c->desc.enabled;
}

void PhysicsWorld::setColliderTrigger(ColliderId id, bool isTrigger) {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    if (!c || c->desc.isTrigger == isTrigger) return;
    w.wakeTouching(w.liveObjectOf(*c));
    c->desc.isTrigger = isTrigger;
    // Queries see the new trigger state at once, while the collision object follows when it is
    // rebuilt.
    w.syncQuery(*c);
    c->stamp = w.nextStamp++;
    w.markColliderDirty(id.index, false);
}
bool PhysicsWorld::colliderIsTrigger(ColliderId id) const {
    auto* c = impl_->collider(id);
    return c && c->desc.isTrigger;
}

void PhysicsWorld::setColliderLayer(ColliderId id, int layer) {
    auto* c = impl_->collider(id);
    // Compares after clamping, so an out-of-range layer that ends up the same causes no rebuild.
    if (!c || c->desc.layer == clampLayer(layer)) return;
    c->desc.layer = clampLayer(layer);
    impl_->syncQuery(*c);
    impl_->markColliderDirty(id.index, false);
}
int PhysicsWorld::colliderLayer(ColliderId id) const {
    auto* c = impl_->collider(id);
    return c ? c->desc.layer : 0;
}

void PhysicsWorld::setColliderUserData(ColliderId id, uint64_t userData) {
    if (auto* c = impl_->collider(id)) c->desc.userData = userData;
}
uint64_t PhysicsWorld::colliderUserData(ColliderId id) const {
    auto* c = impl_->collider(id);
    return c ? c->desc.userData : 0;
}

void PhysicsWorld::setColliderBody(ColliderId id, BodyId bodyId) {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    if (!c) return;
    auto* nb = w.body(bodyId);
    // An invalid body id detaches the collider, which then stands alone.
    int32_t newSlot = nb ? static_cast<int32_t>(bodyId.index) : -1;
    if (newSlot == c->body) return;
    w.wakeTouching(w.liveObjectOf(*c));
    w.removeColliderObject(*c);
    if (c->body >= 0) {
        Impl::BodyRec& ob = w.bodies[c->body];
        // Takes over the old body's pose, so a detached collider stays where it was.
        c->desc.ownerPose = w.bodyPose(ob);
        ob.attached.erase(std::remove(ob.attached.begin(), ob.attached.end(), id.index), ob.attached.end());
        // The old body has to drop this collider from its shape and mass.
        w.markBodyDirty(static_cast<uint32_t>(c->body));
    }
    c->body = newSlot;
    c->desc.body = nb ? bodyId : BodyId{};
    c->role = Impl::Role::None;
    if (nb) nb->attached.push_back(id.index);
    c->stamp = w.nextStamp++;
    w.markColliderDirty(id.index, false);
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    auto* c = impl_->collider(id);
    return c ? impl_->bodyIdOf(c->body) : BodyId{};
}

void PhysicsWorld::setColliderOwnerPose(ColliderId id, const PhysicsPose& ownerPose) {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    // An attached collider gets its place from its body, so an owner pose has no effect on it.
    if (!c || c->body >= 0) return;
    PhysicsPose pose{ownerPose.position, unit(ownerPose.rotation)};
    if (pose == c->desc.ownerPose) return;
    c->desc.ownerPose = pose;
    if (c->dirty || !c->inWorld) return;  // placed when rebuilt
    // The bounds are taken before the move, as the old place is needed for waking below.
    QueryTree::Item before = w.itemOf(id.index);
    c->object->setWorldTransform(toBt(c->desc.ownerPose) * c->shapeLocal);
    c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
    // Moves the object in place without a rebuild, so its bounds must be refreshed here for Bullet
    // to find new contacts.
    w.world.updateSingleAabb(c->object.get());
    w.staticBoxesStale = true;
    // Bodies resting on it, or now in its way, must not sleep through the move.
    QueryTree::Item after = w.itemOf(id.index);
    // Covers the old and the new place in one box: a move from 0..1 to 3..4 on x wakes everything
    // near 0..4.
    w.wakeNear(Vector3::min(before.min, after.min), Vector3::max(before.max, after.max));
}

void PhysicsWorld::setColliderLocalPose(ColliderId id, const Vector3& localPosition, const Quaternion& localRotation) {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    if (!c) return;
    // Poses recomputed from world transforms wobble in the last bits: only a real change rebuilds.
    Quaternion q = unit(localRotation);
    // The limit is a squared distance, so moves up to about 0.000001 are ignored. The dot product
    // is taken without its sign because q and -q are the same rotation.
    if ((c->desc.localPosition - localPosition).sqrMagnitude() <= 1e-12f &&
        std::fabs(Quaternion::dot(c->desc.localRotation, q)) >= 1.0f - 1e-7f)
        return;
    c->desc.localPosition = localPosition;
    c->desc.localRotation = q;
    w.computeGeometry(*c);
    w.wakeTouching(w.liveObjectOf(*c));
    // The shape itself is unchanged, only its placement, so it is not built again.
    w.markColliderDirty(id.index, false);
}

void PhysicsWorld::setColliderScale(ColliderId id, const Vector3& scale) {
    if (auto* c = impl_->collider(id); c && c->desc.scale == scale) return;
    impl_->changeShape(id, [&](ColliderDesc& d) { d.scale = scale; });
}
void PhysicsWorld::setColliderCenter(ColliderId id, const Vector3& center) {
    if (auto* c = impl_->collider(id); c && c->desc.center == center) return;
    impl_->changeShape(id, [&](ColliderDesc& d) { d.center = center; });
}
void PhysicsWorld::setBoxSize(ColliderId id, const Vector3& size) {
    if (auto* c = impl_->collider(id); c && c->desc.size == size) return;
    impl_->changeShape(id, [&](ColliderDesc& d) { d.size = size; });
}
void PhysicsWorld::setRadius(ColliderId id, float radius) {
    if (auto* c = impl_->collider(id); c && c->desc.radius == radius) return;
    impl_->changeShape(id, [&](ColliderDesc& d) { d.radius = radius; });
}
void PhysicsWorld::setCapsuleHeight(ColliderId id, float height, int axis) {
    // The axis is clamped before comparing, since the stored one is clamped too.
    if (auto* c = impl_->collider(id); c && c->desc.height == height && c->desc.axis == std::clamp(axis, 0, 2)) return;
    impl_->changeShape(id, [&](ColliderDesc& d) {
        d.height = height;
        d.axis = std::clamp(axis, 0, 2);
    });
}
void PhysicsWorld::setMesh(ColliderId id, std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    // Meshes are not compared with the old data, so each call rebuilds the shape. The arrays are
    // moved in, not copied.
    impl_->changeShape(id, [&](ColliderDesc& d) {
        d.vertices = std::move(vertices);
        d.indices = std::move(indices);
    });
}

void PhysicsWorld::setColliderMaterial(ColliderId id, float friction, float bounciness) {
    auto* c = impl_->collider(id);
    if (!c) return;
    // Stored as given; the limits are applied when the values are handed to Bullet.
    c->desc.friction = friction;
    c->desc.bounciness = bounciness;
    impl_->markColliderDirty(id.index, false);
}

}  // namespace bf
