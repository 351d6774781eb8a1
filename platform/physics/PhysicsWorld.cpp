// The physics world and its fixed step: gravity, sleeping, layers, pending changes applied to
// Bullet, kinematic moves and carried bodies. Bodies, colliders, contact events and queries have
// their own files (see PhysicsWorldImpl.h).
#include "platform/physics/PhysicsWorldImpl.h"

#include "platform/engine/Log.h"

namespace bf {

using namespace physics_internal;

PhysicsWorld::Impl::Impl() {
    world.aroundSolve = [this](float sign) { shiftCarried(sign); };
    layerMasks.fill(LayerMask::Everything);
    world.setGravity(toBt(gravityValue));
    world.getPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::Impl::~Impl() {
    Log::forgetOwner(this);
    for (auto& c : colliders)
        if (c.inWorld && c.object) world.removeCollisionObject(c.object.get());
    for (auto& b : bodies)
        if (b.inWorld && b.rb) world.removeRigidBody(b.rb.get());
}

// Applies every pending change to Bullet's objects.
void PhysicsWorld::Impl::flushChanges() {
    treesChanged();
    std::vector<Dirty> queue;
    queue.swap(dirtyQueue);
    // Take the changed objects out of the world before their shapes are replaced.
    for (const Dirty& d : queue) {
        if (d.isBody) {
            if (bodies[d.slot].alive && bodies[d.slot].dirty) removeBodyObject(bodies[d.slot]);
        } else if (colliders[d.slot].alive && colliders[d.slot].dirty) {
            removeColliderObject(colliders[d.slot]);
        }
    }
    for (const Dirty& d : queue) {
        if (d.isBody) continue;
        ColliderRec& c = colliders[d.slot];
        if (c.alive && c.dirty && c.shapeDirty) buildShape(c);
    }
    for (const Dirty& d : queue) {
        if (d.isBody) {
            if (bodies[d.slot].alive && bodies[d.slot].dirty) rebuildBody(d.slot);
            continue;
        }
        ColliderRec& c = colliders[d.slot];
        if (!c.alive || !c.dirty) continue;
        c.dirty = false;
        if (c.body < 0) refreshStaticCollider(d.slot);
    }
}

inline void PhysicsWorld::Impl::applyPendingMoves() {
    for (uint32_t slot : moveBodies) {
        BodyRec& b = bodies[slot];
        if (!b.alive || !b.pendingMove) continue;
        b.pendingMove = false;
        PhysicsPose target = bodyPose(b);
        if (b.hasMovePos) target.position = b.movePos;
        if (b.hasMoveRot) target.rotation = b.moveRot;
        b.hasMovePos = b.hasMoveRot = false;
        if (!b.desc.isKinematic || b.desc.isStatic) {
            teleport(b, target, false);  // made dynamic or static since the move was asked
            continue;
        }
        b.moved = b.carryRiders;
        b.carryRiders = false;
        b.movedFrom = bodyPose(b);
        btRigidBody* rb = b.rb.get();
        // Only the world transform moves: Bullet derives the kinematic velocity from the last pose.
        rb->setWorldTransform(toBt(target) * b.com);
        rb->activate(true);
        if (b.inWorld) world.updateSingleAabb(rb);
        placeFollowers(b);
    }
    moveBodies.clear();
    carry();
}

// The carrier of a body, when it carries: alive, kinematic, not marked static.
inline auto PhysicsWorld::Impl::activeCarrier(const BodyRec& b) -> BodyRec* {
    if (!b.carrier.isSet() || !isDynamic(b)) return nullptr;
    BodyRec* k = body(b.carrier);
    return k && k->rb && k->desc.isKinematic && !k->desc.isStatic ? k : nullptr;
}

// A body carried by a kinematic body whose move this step carries its riders goes with it,
// before anything touches.
inline void PhysicsWorld::Impl::carry() {
    for (uint32_t slot : carriedBodies) {
        BodyRec& b = bodies[slot];
        if (!b.alive || !b.rb) continue;
        BodyRec* k = activeCarrier(b);
        if (!k || !k->moved) continue;
        const PhysicsPose delta = bodyPose(*k) * k->movedFrom.inverse();
        teleport(b, delta * bodyPose(b), false);
    }
}

// For the solve only, a carried body moves with its carrier as well as by its own velocity,
// so contacts and friction with the carrier see it at rest relative to the carrier (and
// others see its true motion); the carrier's part is taken off before the body is moved,
// because the carrying itself moves it.
inline void PhysicsWorld::Impl::shiftCarried(float sign) {
    for (uint32_t slot : carriedBodies) {
        BodyRec& b = bodies[slot];
        if (!b.alive || !b.rb) continue;
        if (sign > 0) {
            b.carryLinear = b.carryAngular = btVector3(0, 0, 0);
            BodyRec* k = activeCarrier(b);
            if (!k) continue;
            b.carryLinear = k->rb->getVelocityInLocalPoint(b.rb->getCenterOfMassPosition() -
                                                           k->rb->getCenterOfMassPosition());
            b.carryAngular = k->rb->getAngularVelocity();
        }
        if (b.carryLinear.isZero() && b.carryAngular.isZero()) continue;
        b.rb->setLinearVelocity(b.rb->getLinearVelocity() + b.carryLinear * sign);
        b.rb->setAngularVelocity(b.rb->getAngularVelocity() + b.carryAngular * sign);
    }
}

inline void PhysicsWorld::Impl::setDampingStep(float dt) {
    if (dt == dampingDt) return;
    dampingDt = dt;
    for (auto& b : bodies)
        if (b.alive && b.rb) applyDamping(b);
}

inline void PhysicsWorld::Impl::stepWorld(float dt) {
    flush();
    if (dt <= 0.0f) return;
    setDampingStep(dt);
    applyPendingMoves();
    for (uint32_t slot : interpBodies) bodies[slot].prevPose = bodyPose(bodies[slot]);
    world.stepSimulation(dt, 0, dt);
    ++steps;
    bodyBoxesStale = true;
    for (uint32_t slot : followBodies) {
        BodyRec& b = bodies[slot];
        if (b.rb->isActive() && !b.desc.isStatic) placeFollowers(b);
    }
    for (uint32_t slot : interpBodies) bodies[slot].currPose = bodyPose(bodies[slot]);
    for (auto& b : bodies) b.moved = false;
    collectEvents();
}

// ---- World ------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt) { impl_->stepWorld(dt); }

void PhysicsWorld::setGravity(const Vector3& g) {
    impl_->gravityValue = g;
    impl_->world.setGravity(toBt(g));
    for (auto& b : impl_->bodies)
        if (b.alive && b.rb) impl_->applyGravityFlag(b);
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravityValue; }

void PhysicsWorld::setSleepThresholds(float linear, float angular) {
    impl_->sleepLinear = std::max(0.0f, linear);
    impl_->sleepAngular = std::max(0.0f, angular);
    for (auto& b : impl_->bodies)
        if (b.alive && b.rb) b.rb->setSleepingThresholds(impl_->sleepLinear, impl_->sleepAngular);
}

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

// ---- Layers -----------------------------------------------------------------------------------

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= LayerMask::Count || b < 0 || b >= LayerMask::Count) return;
    Impl& w = *impl_;
    uint32_t before = w.layerMasks[a];
    if (collide) {
        w.layerMasks[a] |= LayerMask::of(b);
        w.layerMasks[b] |= LayerMask::of(a);
    } else {
        w.layerMasks[a] &= ~LayerMask::of(b);
        w.layerMasks[b] &= ~LayerMask::of(a);
    }
    if (before == w.layerMasks[a]) return;
    // Existing broadphase pairs were filtered with the old matrix: re-add the colliders of both layers.
    for (uint32_t slot = 0; slot < w.colliders.size(); ++slot) {
        const auto& c = w.colliders[slot];
        if (c.alive && (clampLayer(c.desc.layer) == a || clampLayer(c.desc.layer) == b)) w.markColliderDirty(slot, false);
    }
}

bool PhysicsWorld::layerCollision(int a, int b) const {
    if (a < 0 || a >= LayerMask::Count || b < 0 || b >= LayerMask::Count) return false;
    return (impl_->layerMasks[a] & LayerMask::of(b)) != 0;
}

uint32_t PhysicsWorld::layerCollisionMask(int layer) const {
    if (layer < 0 || layer >= LayerMask::Count) return 0;
    return impl_->layerMasks[layer];
}

}  // namespace bf
