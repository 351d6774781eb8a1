/*
 * Ties a component's settings and transform to a body in the physics world. awake() copies the
 * settings into a new body and keeps its handle; later calls reach the body through live(), which
 * gives nullptr when there is none. Setting changes are stored in the fields even without a body,
 * whereas velocities and forces are then dropped. syncedVersion records the transform version the
 * body already matches, so code that writes both sides must update it last.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsSystem.h"

BF_ENUM_NAMES(bf::RigidbodyInterpolation, "None", "Interpolate")
BF_ENUM_NAMES(bf::CollisionDetection, "Discrete", "Continuous", "ContinuousDynamic")

namespace bf {

namespace {
struct ConstraintName {
    const char* name;
    BodyConstraints value;
};
// onSettingsLoaded() accepts the whole table, while setConstraints() writes back just the
// single-flag entries.
const ConstraintName kConstraintNames[] = {
    {"FreezePositionX", BodyConstraints::FreezePositionX}, {"FreezePositionY", BodyConstraints::FreezePositionY},
    {"FreezePositionZ", BodyConstraints::FreezePositionZ}, {"FreezeRotationX", BodyConstraints::FreezeRotationX},
    {"FreezeRotationY", BodyConstraints::FreezeRotationY}, {"FreezeRotationZ", BodyConstraints::FreezeRotationZ},
    {"FreezePosition", BodyConstraints::FreezePosition},   {"FreezeRotation", BodyConstraints::FreezeRotation},
    {"FreezeAll", BodyConstraints::FreezeAll},
};
PhysicsSystem* physicsOf(const Component& c) { return c.engine().system<PhysicsSystem>(); }
PhysicsWorld* worldOf(const Component& c) {
    PhysicsSystem* s = physicsOf(c);
    return s ? &s->world() : nullptr;
}
}  // namespace

// The result is nullptr without a physics system, before awake() has made the body and after
// onDestroy() has cleared the handle.
PhysicsWorld* Rigidbody::live() const {
    PhysicsWorld* w = worldOf(*this);
    return w && w->isValid(body_) ? w : nullptr;
}

// The "constraints" setting is bound to the list of names, not to the flags. Loaded names take
// effect once onSettingsLoaded() has turned them into constraints_.
void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("interpolation", &Rigidbody::interpolation)
        .field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .field("constraints", &Rigidbody::constraintNames);
}
BF_REGISTER_COMPONENT(Rigidbody)

void Rigidbody::onSettingsLoaded() {
    // Starting from None drops flags whose names are no longer in the list.
    BodyConstraints c = BodyConstraints::None;
    for (const auto& n : constraintNames) {
        bool known = false;
        for (const auto& k : kConstraintNames)
            if (n == k.name) {
                c = c | k.value;
                known = true;
            }
        // An unknown name is reported and skipped; the other names still count.
        if (!known) Log::warning("Rigidbody on " + gameObject()->name() + ": unknown constraint \"" + n + "\"");
    }
    constraints_ = c;
    // Before awake() there is no body to update, and awake() reads these same values when it
    // creates one.
    if (PhysicsWorld* w = live()) {
        w->setConstraints(body_, constraints_);
        w->setKinematic(body_, isKinematic);
        w->setUseGravity(body_, useGravity);
        w->setMass(body_, mass);
    }
}

void Rigidbody::awake() {
    PhysicsSystem* sys = physicsOf(*this);
    if (!sys) {
        Log::once(this, "physics", LogLevel::Error, "Rigidbody: no physics service");
        return;
    }
    BodyDesc d;
    d.mass = mass;
    d.useGravity = useGravity;
    d.isKinematic = isKinematic;
    d.linearDrag = drag;
    d.angularDrag = angularDrag;
    d.constraints = constraints_;
    d.interpolate = interpolation == RigidbodyInterpolation::Interpolate;
    d.collisionDetection = collisionDetectionMode;
    d.pose = {transform()->position(), transform()->rotation()};
    // Results that carry the body's user data, such as RaycastHit::bodyUserData, can be matched to
    // this id.
    d.userData = id().packed();
    body_ = sys->world().createBody(d);
    // The body was created at the transform's current pose, so this version counts as synced.
    // Registration follows, once the handle and the version are both set.
    syncedVersion = transform()->version();
    sys->addBody(this);
}

void Rigidbody::onEnable() {
    // Back in the world after a deactivation: take up the object's current pose.
    if (PhysicsWorld* w = live()) {
        // If version 7 was synced and the object has since moved on to version 9, the body is
        // placed at the new pose and 9 is recorded. Equal versions leave the body alone, as on a
        // first enable straight after awake().
        if (syncedVersion != transform()->version()) {
            w->setPose(body_, {transform()->position(), transform()->rotation()});
            syncedVersion = transform()->version();
        }
    }
}

void Rigidbody::onDestroy() {
    // removeBody() runs while the handle is still set; clearing it first would hide from the
    // system which body is meant.
    if (PhysicsSystem* s = physicsOf(*this)) s->removeBody(this);
    body_ = {};
}

Vector3 Rigidbody::velocity() const {
    PhysicsWorld* w = live();
    return w ? w->velocity(body_) : Vector3{};
}
void Rigidbody::setVelocity(const Vector3& v) {
    if (PhysicsWorld* w = live()) w->setVelocity(body_, v);
}
Vector3 Rigidbody::angularVelocity() const {
    PhysicsWorld* w = live();
    return w ? w->angularVelocity(body_) : Vector3{};
}
void Rigidbody::setAngularVelocity(const Vector3& v) {
    if (PhysicsWorld* w = live()) w->setAngularVelocity(body_, v);
}
void Rigidbody::addForce(const Vector3& f, ForceMode mode) {
    if (PhysicsWorld* w = live()) w->addForce(body_, f, mode);
}
void Rigidbody::addTorque(const Vector3& t, ForceMode mode) {
    if (PhysicsWorld* w = live()) w->addTorque(body_, t, mode);
}
void Rigidbody::movePosition(const Vector3& p) {
    if (PhysicsWorld* w = live()) {
        // The system syncs before the body gets its target, so transform changes still waiting are
        // dealt with ahead of this move.
        if (auto* s = physicsOf(*this)) s->sync();
        w->movePosition(body_, p);
        // A non-kinematic body takes its transform along at once, and the new version is recorded
        // so the write does not look like an outside move. A kinematic one leaves the transform
        // where it is and sets moveOwed, as it travels during the next step.
        if (!isKinematic) {
            transform()->setPosition(p);
            syncedVersion = transform()->version();
        } else {
            moveOwed = true;
        }
    }
}
void Rigidbody::moveRotation(const Quaternion& q) {
    if (PhysicsWorld* w = live()) {
        // Same order as in movePosition(): sync, move the body, then write the transform or leave
        // it owed.
        if (auto* s = physicsOf(*this)) s->sync();
        w->moveRotation(body_, q);
        if (!isKinematic) {
            transform()->setRotation(q);
            syncedVersion = transform()->version();
        } else {
            moveOwed = true;
        }
    }
}
Vector3 Rigidbody::position() const {
    // The body's pose wins over the transform, which may lag behind it during a kinematic move.
    PhysicsWorld* w = live();
    return w ? w->pose(body_).position : transform()->position();
}
Quaternion Rigidbody::rotation() const {
    PhysicsWorld* w = live();
    return w ? w->pose(body_).rotation : transform()->rotation();
}
void Rigidbody::setPosition(const Vector3& p) {
    if (PhysicsWorld* w = live()) {
        // The rotation is read back from the body, so only the position changes. Without a live
        // body nothing is written, the transform included.
        w->setPose(body_, {p, w->pose(body_).rotation});
        transform()->setPosition(p);
        syncedVersion = transform()->version();
    }
}
void Rigidbody::setRotation(const Quaternion& q) {
    if (PhysicsWorld* w = live()) {
        w->setPose(body_, {w->pose(body_).position, q});
        transform()->setRotation(q);
        syncedVersion = transform()->version();
    }
}
void Rigidbody::setKinematic(bool k) {
    // The field is set first and regardless of a body, so awake() picks up a value set before
    // creation.
    isKinematic = k;
    if (PhysicsWorld* w = live()) w->setKinematic(body_, k);
}
void Rigidbody::setUseGravity(bool g) {
    useGravity = g;
    if (PhysicsWorld* w = live()) w->setUseGravity(body_, g);
}
void Rigidbody::setConstraints(BodyConstraints c) {
    constraints_ = c;
    constraintNames.clear();
    for (const auto& k : kConstraintNames) {
        // A single flag has one bit set: 4 & 3 is 0 and is kept, while 6 & 5 is 4 and is skipped
        // as a combination.
        uint32_t bits = static_cast<uint32_t>(k.value);
        // Single-axis names only, so the list reads back to the same flags.
        if ((bits & (bits - 1)) == 0 && hasAny(c, k.value)) constraintNames.push_back(k.name);
    }
    if (PhysicsWorld* w = live()) w->setConstraints(body_, c);
}
void Rigidbody::setInterpolation(RigidbodyInterpolation i) {
    interpolation = i;
    if (PhysicsWorld* w = live()) w->setInterpolation(body_, i == RigidbodyInterpolation::Interpolate);
}
void Rigidbody::setCollisionDetectionMode(CollisionDetection m) {
    collisionDetectionMode = m;
    if (PhysicsWorld* w = live()) w->setCollisionDetection(body_, m);
}
void Rigidbody::setMass(float m) {
    mass = m;
    if (PhysicsWorld* w = live()) w->setMass(body_, m);
}
void Rigidbody::setDrag(float d) {
    drag = d;
    if (PhysicsWorld* w = live()) w->setLinearDrag(body_, d);
}
void Rigidbody::wakeUp() {
    if (PhysicsWorld* w = live()) w->wakeUp(body_);
}
void Rigidbody::sleep() {
    if (PhysicsWorld* w = live()) w->sleep(body_);
}
Rigidbody* Rigidbody::carrier() const {
    // The search starts at the parent, so this body cannot be its own carrier. The first rigid
    // body found decides: a non-kinematic one ends the search with nullptr, even if a kinematic
    // one sits higher up.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->getComponent<Rigidbody>())
            return rb->isKinematic && rb->live() ? rb : nullptr;
    return nullptr;
}

bool Rigidbody::isSleeping() const {
    PhysicsWorld* w = live();
    return w && w->isSleeping(body_);
}

}  // namespace bf
