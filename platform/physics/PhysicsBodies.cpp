// Rigid bodies: their records, how a body's colliders make its Bullet shape, mass and motion
// settings, velocities, forces, moves and poses.
#include "platform/physics/PhysicsWorldImpl.h"

#include <cmath>

#include "platform/engine/Slots.h"

namespace bf {

using namespace physics_internal;

namespace {

// Solves (1 - d)^dt = 1 / (1 + dt * drag) for d. With dt = 0.02 and drag = 1 the step factor is 1
// / 1.02 = 0.980, raised to the power 50 gives about 0.371, so d is about 0.629.
float bulletDamping(float drag, float dt) {
    // Bullet scales velocity by (1 - d)^dt per step; the game's drag scales it by 1 / (1 + dt * drag).
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    float perStep = 1.0f / (1.0f + dt * drag);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

// A factor of 0 cancels motion along that axis and 1 leaves it alone, so freezing only Y gives (1,
// 0, 1).
btVector3 linearFactorOf(BodyConstraints c) {
    return btVector3(hasAny(c, BodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                     hasAny(c, BodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                     hasAny(c, BodyConstraints::FreezePositionZ) ? 0.0f : 1.0f);
}

btVector3 angularFactorOf(BodyConstraints c) {
    return btVector3(hasAny(c, BodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                     hasAny(c, BodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                     hasAny(c, BodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f);
}

}  // namespace

// Safe to repeat, as inWorld guards the removal. The Bullet body itself lives on, so its
// velocities and pose can still be read.
void PhysicsWorld::Impl::removeBodyObject(BodyRec& b) {
    if (b.inWorld) {
        world.removeRigidBody(b.rb.get());
        b.inWorld = false;
    }
}

// Rebuilds everything Bullet knows about the body from its description and attached colliders,
// then puts it back in the world. The order matters: save pose and velocity, leave the world, sort
// colliders, make the shape, set the mass, then place and add the body.
void PhysicsWorld::Impl::rebuildBody(uint32_t slot) {
    BodyRec& b = bodies[slot];
    // The object's frame in Bullet's terms, kept exactly while the centre of mass moves.
    btTransform ownerXf = b.rb->getWorldTransform() * b.comInv;
    // Read before the mass and kind change, and written back below only if the body is still
    // dynamic.
    btVector3 lin = b.rb->getLinearVelocity();
    btVector3 ang = b.rb->getAngularVelocity();
    // The shape, mass and filter bits are about to change, and Bullet expects an object to be out
    // of the world for that.
    removeBodyObject(b);
    for (uint32_t f : b.followers) removeColliderObject(colliders[f]);

    b.solids.clear();
    b.followers.clear();
    for (uint32_t ci : b.attached) {
        ColliderRec& c = colliders[ci];
        c.role = Role::None;
        if (!c.desc.enabled) continue;
        // Triggers must not add contact or mass, and a triangle mesh shape cannot be part of a
        // moving Bullet body. Both become separate objects that are moved along with the body.
        if (c.desc.isTrigger || c.desc.shape == ColliderShape::Mesh) {
            c.role = Role::Follower;
            b.followers.push_back(ci);
        } else {
            c.role = Role::Solid;
            b.solids.push_back(ci);
        }
    }

    // Shape and centre of mass.
    btCollisionShape* shape = &emptyShape;
    // The body still points at the old compound until setCollisionShape below, which is harmless
    // only because it has already left the world.
    b.compound.reset();
    b.com = btTransform::getIdentity();
    b.inscribed = 0.5f;
    uint32_t groupBits = 0, maskBits = 0;
    // One solid needs no compound: the body frame is simply put on the collider's own frame,
    // rotation included, so the child transform is the identity.
    if (b.solids.size() == 1) {
        ColliderRec& c = colliders[b.solids[0]];
        shape = c.shape.get();
        b.com = c.shapeLocal;
        c.childXf = btTransform::getIdentity();
        c.childIdentity = true;
    } else if (b.solids.size() > 1) {
        // The centre of mass is the average of the solid centres weighted by volume. Volumes 1 at
        // x = 0 and 3 at x = 4 give (0 + 12) / 4 = 3, so the children sit at -3 and +1 from the
        // body's origin.
        btVector3 centroid(0, 0, 0);
        float total = 0.0f;
        for (uint32_t ci : b.solids) {
            const ColliderRec& c = colliders[ci];
            float v = volume(c);
            centroid += c.shapeLocal.getOrigin() * v;
            total += v;
        }
        // A total of zero would divide by zero, so the plain average of the centres is used in
        // that case.
        if (total > 0.0f) centroid /= total;
        else {
            centroid.setZero();
            for (uint32_t ci : b.solids) centroid += colliders[ci].shapeLocal.getOrigin();
            centroid /= static_cast<float>(b.solids.size());
        }
        b.com = btTransform(btQuaternion::getIdentity(), centroid);
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (uint32_t ci : b.solids) {
            ColliderRec& c = colliders[ci];
            c.childXf = b.com.inverse() * c.shapeLocal;
            c.childIdentity = false;
            // The compound keeps a raw pointer to the child shape, which the collider record owns.
            // The body must therefore be out of the world before a solid's shape is replaced or
            // freed.
            b.compound->addChildShape(c.childXf, c.shape.get());
        }
        shape = b.compound.get();
    }
    b.comInv = b.com.inverse();
    if (!b.solids.empty()) {
        // Starts at infinity so that the smallest solid decides. Without solids the 0.5 set above
        // stays.
        b.inscribed = Mathf::Infinity;
        for (uint32_t ci : b.solids) {
            const ColliderRec& c = colliders[ci];
            b.inscribed = std::min(b.inscribed, inscribedRadius(c));
            int layer = clampLayer(c.desc.layer);
            // A body has one filter for all its solids: it belongs to the layers of each of them
            // and collides with whatever at least one of them collides with.
            groupBits |= LayerMask::of(layer);
            maskBits |= layerMasks[layer];
        }
    }
    // Followers are stored relative to the centre of mass too, so the body's world transform times
    // childXf gives their place.
    for (uint32_t ci : b.followers) colliders[ci].childXf = b.comInv * colliders[ci].shapeLocal;

    btRigidBody* rb = b.rb.get();
    rb->setCollisionShape(shape);
    // Must follow setCollisionShape, because the inertia is worked out from the body's current
    // shape.
    applyMass(b);
    // Moves the Bullet frame to the new centre of mass while the object stays put. If the centre
    // goes from x = 0 to x = 3, an unrotated body's origin moves by 3 and comInv takes it off
    // again.
    btTransform xf = ownerXf * b.com;
    rb->setWorldTransform(xf);
    rb->setInterpolationWorldTransform(xf);
    if (isDynamic(b)) {
        rb->setLinearVelocity(lin * rb->getLinearFactor());
        rb->setAngularVelocity(ang * rb->getAngularFactor());
    } else {
        // A body that is not dynamic must not keep speed from the time when it was.
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    rb->setInterpolationLinearVelocity(rb->getLinearVelocity());
    rb->setInterpolationAngularVelocity(rb->getAngularVelocity());
    // Comes after the mass, since Bullet stores gravity as a force scaled by the mass it has at
    // that moment.
    applyGravityFlag(b);
    applyDamping(b);
    applyFactors(b, false);
    applyCcd(b);
    rb->setSleepingThresholds(sleepLinear, sleepAngular);
    if (!b.solids.empty()) {
        const ColliderDesc& d = colliders[b.solids[0]].desc;
        // Bullet by default multiplies the friction of two touching objects, so storing the root
        // gives their geometric mean: 0.36 and 0.25 are stored as 0.6 and 0.5 and combine to 0.3.
        // With several solids, the first one's material serves the whole body.
        rb->setFriction(std::sqrt(std::max(0.0f, d.friction)));
        rb->setRestitution(std::clamp(d.bounciness, 0.0f, 1.0f));
    }
    int flags = kFlagHasBody | (isDynamic(b) ? kFlagDynamic : 0) | kFlagBodyObject;
    // For a body object the user index is the body slot, for a collider object it is the collider
    // slot; kFlagBodyObject tells them apart. User index 3 holds the body slot plus one in both
    // cases, with 0 for no body.
    rb->setUserIndex(static_cast<int>(slot));
    // The only solid collider of the body, for queries (0 when none or several).
    rb->setUserPointer(reinterpret_cast<void*>(
        static_cast<intptr_t>(b.solids.size() == 1 ? static_cast<intptr_t>(b.solids[0]) + 1 : 0)));
    rb->setUserIndex2(flags);
    rb->setUserIndex3(static_cast<int>(slot) + 1);
    // Bullet looks at the static flag and the gravity flag while adding, so both must be set by
    // now.
    world.addRigidBody(rb, static_cast<int>(groupBits), static_cast<int>(maskBits));
    b.inWorld = true;
    if (!b.desc.isStatic) rb->activate(true);
    // Placed from the new body transform, so followers can only be added once xf and their childXf
    // are known.
    for (uint32_t ci : b.followers) addColliderObject(ci, xf * colliders[ci].childXf);
    for (uint32_t ci : b.solids) {
        // Solids have no collision object of their own in the world, so queries are pointed at the
        // body and use childIdentity to know whether a child offset applies.
        queryShapes[ci].object = rb;
        queryShapes[ci].childIdentity = colliders[ci].childIdentity;
    }
    updateListMembership(slot);
    b.dirty = false;
}

// Sets mass, inertia and the static or kinematic flag from the description. The shape must be
// current, so setMass leaves a dirty body to rebuildBody.
inline void PhysicsWorld::Impl::applyMass(BodyRec& b) {
    btRigidBody* rb = b.rb.get();
    if (!isDynamic(b)) {
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        // Bullet reads a mass of zero as immovable, so a dynamic body gets at least 0.0001.
        float m = std::max(b.desc.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = rb->getCollisionShape();
        if (b.solids.empty()) {
            // With no solid to measure, the body turns like a solid cube of side 1, whose inertia
            // is m / 6 about each axis. A mass of 6 gives 1.
            inertia = btVector3(1, 1, 1) * (m / 6.0f);
        } else {
            shape->calculateLocalInertia(m, inertia);
        }
        rb->setMassProps(m, inertia);
    }
    // Bullet marks every massless body static: set the kind again.
    int cf = rb->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Static wins when both settings are on.
    if (b.desc.isStatic) cf |= btCollisionObject::CF_STATIC_OBJECT;
    else if (b.desc.isKinematic) cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(cf);
    // The world-space inverse inertia is a cached value, so it has to be refreshed after the local
    // one changes.
    rb->updateInertiaTensor();
}

void PhysicsWorld::Impl::applyGravityFlag(BodyRec& b) {
    btRigidBody* rb = b.rb.get();
    bool pulled = b.desc.useGravity && isDynamic(b);
    int f = rb->getFlags();
    // The flag keeps Bullet from giving the body the world's gravity when it is added, which would
    // undo a gravity that was switched off.
    rb->setFlags(pulled ? (f & ~BT_DISABLE_WORLD_GRAVITY) : (f | BT_DISABLE_WORLD_GRAVITY));
    rb->setGravity(pulled ? toBt(gravityValue) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::applyDamping(BodyRec& b) {
    // The converted values hold for one step length only, so they have to be set again if
    // dampingDt changes.
    b.rb->setDamping(bulletDamping(b.desc.linearDrag, dampingDt), bulletDamping(b.desc.angularDrag, dampingDt));
}

inline void PhysicsWorld::Impl::applyFactors(BodyRec& b, bool clampVelocity) {
    btRigidBody* rb = b.rb.get();
    btVector3 lf = linearFactorOf(b.desc.constraints), af = angularFactorOf(b.desc.constraints);
    rb->setLinearFactor(lf);
    rb->setAngularFactor(af);
    // Removes speed the body already has along an axis that was just frozen: (2, 3, 0) with Y
    // frozen becomes (2, 0, 0). The factors alone would only hold back later changes.
    if (clampVelocity) {
        rb->setLinearVelocity(rb->getLinearVelocity() * lf);
        rb->setAngularVelocity(rb->getAngularVelocity() * af);
    }
}

inline void PhysicsWorld::Impl::applyCcd(BodyRec& b) {
    btRigidBody* rb = b.rb.get();
    if (b.desc.collisionDetection == CollisionDetection::Discrete || !isDynamic(b) || b.solids.empty()) {
        // A threshold of zero turns Bullet's continuous detection off for the body.
        rb->setCcdMotionThreshold(0.0f);
        rb->setCcdSweptSphereRadius(0.0f);
    } else {
        // With an inscribed radius of 0.5, sweeping starts once a step moves the body more than
        // 0.25, using a sphere of radius 0.45. The lower bound keeps the threshold above zero for
        // very thin shapes, as zero would switch sweeping off.
        float r = std::max(b.inscribed, 0.01f);
        rb->setCcdMotionThreshold(r * 0.5f);
        rb->setCcdSweptSphereRadius(r * 0.9f);
    }
}

inline void PhysicsWorld::Impl::updateListMembership(uint32_t slot) {
    BodyRec& b = bodies[slot];
    setMember(interpBodies, slot, b.alive && b.desc.interpolate);
    setMember(followBodies, slot, b.alive && !b.followers.empty());
}

// Bullet does not move followers with the body, so this must run whenever the body's transform is
// changed directly.
void PhysicsWorld::Impl::placeFollowers(BodyRec& b) {
    if (b.followers.empty() || !b.rb) return;
    const btTransform& xf = b.rb->getWorldTransform();
    for (uint32_t ci : b.followers) {
        ColliderRec& c = colliders[ci];
        // A follower may not have been given its collision object yet.
        if (!c.object) continue;
        c.object->setWorldTransform(xf * c.childXf);
        if (c.inWorld) world.updateSingleAabb(c.object.get());
    }
}

// Puts the body at an object pose at once, refreshing its bounds, its followers and the query
// state. The pose is that of the object, not of the centre of mass.
void PhysicsWorld::Impl::teleport(BodyRec& b, const PhysicsPose& pose, bool resetInterpolation) {
    btTransform xf = toBt(pose) * b.com;
    btRigidBody* rb = b.rb.get();
    if (isDynamic(b)) {
        // This call also resets Bullet's interpolation transform and refreshes the world inertia
        // for the new rotation.
        rb->setCenterOfMassTransform(xf);
        rb->activate(true);
    } else {
        rb->setWorldTransform(xf);
        // Bullet derives a kinematic body's velocity from the gap between these two transforms;
        // making them equal keeps a jump from turning into a huge speed.
        rb->setInterpolationWorldTransform(xf);
        if (b.desc.isKinematic) rb->activate(true);
    }
    if (b.inWorld) world.updateSingleAabb(rb);
    placeFollowers(b);
    // Sleeping bodies do not notice that a static body under them has moved, so they are woken by
    // hand.
    if (b.desc.isStatic) wakeTouching(rb);
    bodyBoxesStale = true;
    b.currPose = pose;
    // Without the reset, interpolated poses glide from the previous pose to the new one; with it
    // they jump.
    if (resetInterpolation) b.prevPose = pose;
}

// ---- Bodies -----------------------------------------------------------------------------------

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    Impl& w = *impl_;
    const uint32_t slot = takeSlot(w.bodies, w.freeBodies);
    Impl::BodyRec& b = w.bodies[slot];
    b.desc = desc;
    b.desc.pose.rotation = unit(desc.pose.rotation);
    // The same floor as in setMass, so the mass getter reports the value that the simulation uses.
    b.desc.mass = std::max(desc.mass, 1e-4f);
    // Equal poses keep a new body from appearing to slide in from somewhere else.
    b.prevPose = b.currPose = b.desc.pose;
    // The Bullet body exists at once (outside the world) so that every getter works; it enters
    // the world at the next step or query.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &w.emptyShape, btVector3(0, 0, 0));
    info.m_startWorldTransform = toBt(b.desc.pose);
    // Built with zero mass and the empty shape; the real ones come from rebuildBody, for which the
    // body is marked dirty below.
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setLinearVelocity(toBt(desc.velocity));
    b.rb->setAngularVelocity(toBt(desc.angularVelocity));
    w.markBodyDirty(slot);
    return BodyId{slot, b.generation};
}

void PhysicsWorld::removeBody(BodyId id) {
    Impl& w = *impl_;
    Impl::BodyRec* b = w.body(id);
    if (!b) return;
    w.treesChanged();
    uint32_t slot = id.index;
    // Read before the Bullet body is destroyed, because the colliders take this pose over and stay
    // where they are.
    PhysicsPose owner = w.bodyPose(*b);
    // Neighbours are woken while the object is still in the world, since removing it also drops
    // its contact pairs.
    if (b->inWorld) w.wakeTouching(b->rb.get());
    for (uint32_t ci : b->followers)
        if (w.colliders[ci].inWorld) w.wakeTouching(w.colliders[ci].object.get());
    w.removeBodyObject(*b);
    for (uint32_t ci : b->attached) {
        Impl::ColliderRec& c = w.colliders[ci];
        w.removeColliderObject(c);
        // The colliders outlive the body. They lose their link to it and are marked to be rebuilt
        // as standalone ones.
        c.body = -1;
        c.role = Impl::Role::None;
        c.desc.body = {};
        c.desc.ownerPose = owner;
        c.stamp = w.nextStamp++;
        c.dirty = false;
        w.markColliderDirty(ci, false);
    }
    // The body goes before the compound it points to.
    b->rb.reset();
    b->compound.reset();
    b->attached.clear();
    b->solids.clear();
    b->followers.clear();
    b->alive = false;
    b->dirty = false;
    // The slot must leave each list before it is freed, or the next body to use it would inherit
    // the membership.
    Impl::setMember(w.interpBodies, slot, false);
    Impl::setMember(w.followBodies, slot, false);
    Impl::setMember(w.moveBodies, slot, false);
    Impl::setMember(w.carriedBodies, slot, false);
    b->carrier = {};
    w.freeBodies.push_back(slot);
}

bool PhysicsWorld::isValid(BodyId id) const { return impl_->body(id) != nullptr; }

void PhysicsWorld::setMass(BodyId id, float mass) {
    if (auto* b = impl_->body(id)) {
        b->desc.mass = std::max(mass, 1e-4f);
        // A dirty body gets its mass in rebuildBody, once its shape is up to date.
        if (!b->dirty && Impl::isDynamic(*b)) impl_->applyMass(*b);
    }
}
float PhysicsWorld::mass(BodyId id) const {
    auto* b = impl_->body(id);
    return b ? b->desc.mass : 0.0f;
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
    if (auto* b = impl_->body(id)) {
        b->desc.useGravity = useGravity;
        impl_->applyGravityFlag(*b);
        // A sleeping body would otherwise hang in the air after gravity is switched on.
        if (useGravity && Impl::isDynamic(*b)) b->rb->activate(true);
    }
}
bool PhysicsWorld::useGravity(BodyId id) const {
    auto* b = impl_->body(id);
    return b && b->desc.useGravity;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    // An unchanged value is ignored, which avoids a full rebuild. A real change needs one, because
    // mass, flags, velocity and filter entry all depend on the kind of body.
    if (auto* b = impl_->body(id); b && b->desc.isKinematic != kinematic) {
        b->desc.isKinematic = kinematic;
        impl_->markBodyDirty(id.index);
    }
}
bool PhysicsWorld::isKinematic(BodyId id) const {
    auto* b = impl_->body(id);
    return b && b->desc.isKinematic;
}

void PhysicsWorld::setStatic(BodyId id, bool isStatic) {
    if (auto* b = impl_->body(id); b && b->desc.isStatic != isStatic) {
        b->desc.isStatic = isStatic;
        impl_->markBodyDirty(id.index);
    }
}
bool PhysicsWorld::isStatic(BodyId id) const {
    auto* b = impl_->body(id);
    return b && b->desc.isStatic;
}

void PhysicsWorld::setLinearDrag(BodyId id, float drag) {
    if (auto* b = impl_->body(id)) {
        // Keeps the game's own value, so the getter returns what was set and not Bullet's
        // converted damping.
        b->desc.linearDrag = std::max(0.0f, drag);
        impl_->applyDamping(*b);
    }
}
float PhysicsWorld::linearDrag(BodyId id) const {
    auto* b = impl_->body(id);
    return b ? b->desc.linearDrag : 0.0f;
}

void PhysicsWorld::setAngularDrag(BodyId id, float drag) {
    if (auto* b = impl_->body(id)) {
        b->desc.angularDrag = std::max(0.0f, drag);
        impl_->applyDamping(*b);
    }
}
float PhysicsWorld::angularDrag(BodyId id) const {
    auto* b = impl_->body(id);
    return b ? b->desc.angularDrag : 0.0f;
}

void PhysicsWorld::setConstraints(BodyId id, BodyConstraints constraints) {
    if (auto* b = impl_->body(id)) {
        // Drops bits that are not freeze flags before they are stored.
        b->desc.constraints = constraints & BodyConstraints::FreezeAll;
        impl_->applyFactors(*b, true);
    }
}
BodyConstraints PhysicsWorld::constraints(BodyId id) const {
    auto* b = impl_->body(id);
    return b ? b->desc.constraints : BodyConstraints::None;
}

void PhysicsWorld::setInterpolation(BodyId id, bool interpolate) {
    if (auto* b = impl_->body(id)) {
        // Switching on starts both poses at the current one; old values would make the body blend
        // from a place it left long ago.
        if (interpolate && !b->desc.interpolate) b->prevPose = b->currPose = impl_->bodyPose(*b);
        b->desc.interpolate = interpolate;
        impl_->updateListMembership(id.index);
    }
}
bool PhysicsWorld::interpolation(BodyId id) const {
    auto* b = impl_->body(id);
    return b && b->desc.interpolate;
}

void PhysicsWorld::setCollisionDetection(BodyId id, CollisionDetection mode) {
    if (auto* b = impl_->body(id)) {
        b->desc.collisionDetection = mode;
        impl_->applyCcd(*b);
    }
}
CollisionDetection PhysicsWorld::collisionDetection(BodyId id) const {
    auto* b = impl_->body(id);
    return b ? b->desc.collisionDetection : CollisionDetection::Discrete;
}

void PhysicsWorld::setBodyUserData(BodyId id, uint64_t userData) {
    if (auto* b = impl_->body(id)) b->desc.userData = userData;
}
uint64_t PhysicsWorld::bodyUserData(BodyId id) const {
    auto* b = impl_->body(id);
    return b ? b->desc.userData : 0;
}

Vector3 PhysicsWorld::velocity(BodyId id) const {
    auto* b = impl_->body(id);
    return b ? fromBt(b->rb->getLinearVelocity()) : Vector3{};
}

void PhysicsWorld::setVelocity(BodyId id, const Vector3& v) {
    auto* b = impl_->body(id);
    if (!b || !Impl::isDynamic(*b)) return;
    b->rb->setLinearVelocity(toBt(v) * b->rb->getLinearFactor());
    // Setting zero on a sleeping body does not wake it, so stopping a resting body each frame
    // costs nothing.
    if (v != Vector3::zero()) b->rb->activate(true);
}

Vector3 PhysicsWorld::angularVelocity(BodyId id) const {
    auto* b = impl_->body(id);
    return b ? fromBt(b->rb->getAngularVelocity()) : Vector3{};
}

void PhysicsWorld::setAngularVelocity(BodyId id, const Vector3& v) {
    auto* b = impl_->body(id);
    if (!b || !Impl::isDynamic(*b)) return;
    b->rb->setAngularVelocity(toBt(v) * b->rb->getAngularFactor());
    if (v != Vector3::zero()) b->rb->activate(true);
}

void PhysicsWorld::addForce(BodyId id, const Vector3& force, ForceMode mode) {
    impl_->flush();  // the mass must be known
    auto* b = impl_->body(id);
    if (!b || !Impl::isDynamic(*b)) return;
    btRigidBody* rb = b->rb.get();
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: rb->applyCentralForce(f); break;
        // Bullet divides by the mass again, so the result does not depend on it: acceleration 3 on
        // mass 2 is force 6, which gives 3.
        case ForceMode::Acceleration: rb->applyCentralForce(f * b->desc.mass); break;
        case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
        // Added straight to the velocity, so it acts at once and ignores mass. The factor is
        // applied here because setLinearVelocity does not apply it.
        case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor()); break;
    }
    rb->activate(true);
}

void PhysicsWorld::addTorque(BodyId id, const Vector3& torque, ForceMode mode) {
    impl_->flush();  // the inertia must be known
    auto* b = impl_->body(id);
    if (!b || !Impl::isDynamic(*b)) return;
    btRigidBody* rb = b->rb.get();
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force: rb->applyTorque(t); break;
        case ForceMode::Acceleration: {
            // World inertia tensor times the angular acceleration.
            const btVector3& inv = rb->getInvInertiaDiagLocal();
            // Turns the inverse inertia back into inertia, axis by axis. An inverse of 0 means the
            // axis cannot turn, so it stays 0 instead of dividing by zero.
            btVector3 local(inv.x() > 0 ? 1.0f / inv.x() : 0.0f, inv.y() > 0 ? 1.0f / inv.y() : 0.0f,
                            inv.z() > 0 ? 1.0f / inv.z() : 0.0f);
            const btMatrix3x3& r = rb->getWorldTransform().getBasis();
            // Rotates the diagonal local inertia into world space as R * D * R^T. An inverse of
            // 0.5 is an inertia of 2, so an angular acceleration of 3 about that axis needs a
            // torque of 6.
            btMatrix3x3 inertia = r.scaled(local) * r.transpose();
            rb->applyTorque(inertia * t);
            break;
        }
        case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
            break;
    }
    rb->activate(true);
}

void PhysicsWorld::movePosition(BodyId id, const Vector3& position, bool carriesRiders) {
    Impl& w = *impl_;
    auto* b = w.body(id);
    if (!b) return;
    // A kinematic move is only recorded here, and a second call before it is carried out replaces
    // the target. Other bodies, static ones included, are teleported at once.
    if (b->desc.isKinematic && !b->desc.isStatic) {
        // Once a pending move asks to carry riders, a later call without it does not take that
        // back.
        b->carryRiders = b->carryRiders || carriesRiders;
        b->hasMovePos = true;
        b->movePos = position;
        // Position and rotation share this flag, so the slot enters moveBodies once even when both
        // are set.
        if (!b->pendingMove) {
            b->pendingMove = true;
            w.moveBodies.push_back(id.index);
        }
        return;
    }
    PhysicsPose p = w.bodyPose(*b);
    p.position = position;
    // The previous pose is kept, so an interpolated body glides to the new position instead of
    // jumping.
    w.teleport(*b, p, false);
}

void PhysicsWorld::moveRotation(BodyId id, const Quaternion& rotation, bool carriesRiders) {
    Impl& w = *impl_;
    auto* b = w.body(id);
    if (!b) return;
    if (b->desc.isKinematic && !b->desc.isStatic) {
        b->carryRiders = b->carryRiders || carriesRiders;
        b->hasMoveRot = true;
        b->moveRot = unit(rotation);
        if (!b->pendingMove) {
            b->pendingMove = true;
            w.moveBodies.push_back(id.index);
        }
        return;
    }
    // Starts from the current pose so that only the rotation changes.
    PhysicsPose p = w.bodyPose(*b);
    p.rotation = unit(rotation);
    w.teleport(*b, p, false);
}

void PhysicsWorld::setBodyCarrier(BodyId id, BodyId carrier) {
    Impl& w = *impl_;
    auto* b = w.body(id);
    // A body cannot carry itself.
    if (!b || carrier == id) return;
    if (b->carrier == carrier) return;
    b->carrier = carrier;
    auto& list = w.carriedBodies;
    auto it = std::find(list.begin(), list.end(), id.index);
    // The list holds a slot once while a carrier is set. Changing from one carrier to another
    // leaves the list as it is.
    if (carrier.isSet() && it == list.end()) list.push_back(id.index);
    else if (!carrier.isSet() && it != list.end()) list.erase(it);
}

BodyId PhysicsWorld::bodyCarrier(BodyId id) const {
    auto* b = impl_->body(id);
    return b ? b->carrier : BodyId{};
}

void PhysicsWorld::setPose(BodyId id, const PhysicsPose& pose) {
    Impl& w = *impl_;
    auto* b = w.body(id);
    if (!b) return;
    // pendingMove is left alone because the slot is still in moveBodies; a new move then does not
    // list it twice.
    b->hasMovePos = b->hasMoveRot = false;  // a teleport overrides a pending move
    b->carryRiders = false;
    w.teleport(*b, PhysicsPose{pose.position, unit(pose.rotation)}, true);
}

PhysicsPose PhysicsWorld::pose(BodyId id) const {
    auto* b = impl_->body(id);
    return b ? impl_->bodyPose(*b) : PhysicsPose{};
}

PhysicsPose PhysicsWorld::interpolatedPose(BodyId id, float alpha) const {
    auto* b = impl_->body(id);
    if (!b) return {};
    if (!b->desc.interpolate) return impl_->bodyPose(*b);
    // 0 gives the previous pose and 1 the current one: going from x = 2 to x = 6, alpha 0.25 gives
    // x = 3. Values outside that range are clamped, so a pose is not projected ahead.
    float t = Mathf::clamp01(alpha);
    return PhysicsPose{Vector3::lerp(b->prevPose.position, b->currPose.position, t),
                       Quaternion::slerp(b->prevPose.rotation, b->currPose.rotation, t)};
}

bool PhysicsWorld::isSleeping(BodyId id) const {
    auto* b = impl_->body(id);
    return b && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::sleep(BodyId id) {
    auto* b = impl_->body(id);
    if (b && !b->desc.isStatic) b->rb->setActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::wakeUp(BodyId id) {
    auto* b = impl_->body(id);
    // The forced form is needed for kinematic bodies, which Bullet's plain activate call skips.
    if (b && !b->desc.isStatic) b->rb->activate(true);
}

}  // namespace bf
