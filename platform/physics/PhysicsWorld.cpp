#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/engine/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/QueryTree.h"
#include "platform/physics/ShapeGeometry.h"

namespace bf {

namespace {

// What the user indices of a Bullet collision object hold:
//   userIndex  = slot of the body or collider record it stands for
//   userIndex2 = kFlag* bits below
//   userIndex3 = owner body slot + 1 (0 for a static collider)
constexpr int kFlagTrigger = 1 << 0;   // a trigger volume
constexpr int kFlagHasBody = 1 << 1;   // belongs to a body (kinematic, dynamic or marked static)
constexpr int kFlagDynamic = 1 << 2;   // a dynamic body
constexpr int kFlagBodyObject = 1 << 8;  // the body's own rigid body (userIndex is a body slot)

constexpr float kMinSize = 1e-4f;
constexpr float kBoxMargin = 0.04f;
constexpr float kRayFar = 1e6f;

// Decides which broadphase pairs Bullet looks at: layers, and the body rules of contacts and triggers.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        int owner0 = o0->getUserIndex3(), owner1 = o1->getUserIndex3();
        if (owner0 != 0 && owner0 == owner1) return false;  // parts of one body
        int flags = o0->getUserIndex2() | o1->getUserIndex2();
        if (flags & kFlagTrigger) return (flags & kFlagHasBody) != 0;
        return (flags & kFlagDynamic) != 0;
    }
};

float bulletDamping(float drag, float dt) {
    // Bullet scales velocity by (1 - d)^dt per step; the game's drag scales it by 1 / (1 + dt * drag).
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    float perStep = 1.0f / (1.0f + dt * drag);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

btVector3 absVec(const btVector3& v) { return btVector3(std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())); }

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

int clampLayer(int layer) { return std::clamp(layer, 0, LayerMask::Count - 1); }

// The rotation made unit length, left untouched when it already is (so poses pass through exactly).
Quaternion unit(const Quaternion& q) {
    float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return std::fabs(n2 - 1.0f) <= 1e-6f ? q : q.normalized();
}

// The dynamics world with a hook around the constraint solver: carried bodies have their
// carrier's motion added for the solve and taken off again before they are moved.
struct SolveHookWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::function<void(float sign)> aroundSolve;
    void solveConstraints(btContactSolverInfo& info) override {
        if (aroundSolve) aroundSolve(1.0f);
        btDiscreteDynamicsWorld::solveConstraints(info);
        if (aroundSolve) aroundSolve(-1.0f);
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    // ---- records -------------------------------------------------------------------------

    enum class Role : uint8_t { None, Static, Solid, Follower };

    struct ColliderRec {
        uint32_t generation = 0;
        bool alive = false;
        uint32_t stamp = 0;    // identity of this incarnation in contact pairs
        uint64_t serial = 0;   // creation order
        ColliderDesc desc;
        int32_t body = -1;     // owner body slot
        Role role = Role::None;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btTriangleMesh> mesh;
        std::unique_ptr<btCollisionObject> object;  // own object when static or following a body
        bool inWorld = false;
        bool dirty = false;
        bool shapeDirty = true;
        // Geometry as placed, scale applied.
        btTransform shapeLocal = btTransform::getIdentity();  // shape frame relative to the owner
        btTransform childXf = btTransform::getIdentity();     // shape frame relative to the body's Bullet frame
        bool childIdentity = true;                            // childXf is the identity (a body's only shape)
        btVector3 half{0.5f, 0.5f, 0.5f};
        float radius = 0.5f;
        float halfSegment = 0.5f;
        int axis = 1;
        std::vector<btVector3> verts;
        std::vector<uint32_t> tris;
        btVector3 meshMin{0, 0, 0}, meshMax{0, 0, 0};  // local box of the mesh
    };

    // What ray casts read of a collider, kept small and dense so that a cast touches little memory.
    struct QueryShape {
        btVector3 half{0.5f, 0.5f, 0.5f};
        uint32_t layerBit = 1;
        float radius = 0.5f;
        float halfSegment = 0.5f;
        const btCollisionObject* object = nullptr;  // the Bullet object carrying the shape
        uint8_t shape = 0;
        uint8_t axis = 1;
        bool trigger = false;
        bool childIdentity = true;  // the shape sits at the object's own frame
    };

    struct BodyRec {
        uint32_t generation = 0;
        bool alive = false;
        BodyDesc desc;
        std::unique_ptr<btRigidBody> rb;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<uint32_t> attached;   // colliders attached, in attach order
        std::vector<uint32_t> solids;     // colliders making up the body's shape (compound order)
        std::vector<uint32_t> followers;  // triggers and meshes that follow the body
        btTransform com = btTransform::getIdentity();     // Bullet frame relative to the object
        btTransform comInv = btTransform::getIdentity();
        bool inWorld = false;
        bool dirty = false;
        bool pendingMove = false;
        bool hasMovePos = false, hasMoveRot = false;
        Vector3 movePos;
        Quaternion moveRot;
        PhysicsPose prevPose, currPose;
        float inscribed = 0.5f;
        BodyId carrier;             // the body whose motion carries this one (see setBodyCarrier)
        bool carryRiders = false;   // the pending move carries the bodies this one carries
        bool moved = false;         // a carrying kinematic move was applied this step, from movedFrom
        PhysicsPose movedFrom;
        btVector3 carryLinear{0, 0, 0}, carryAngular{0, 0, 0};  // added for the solve
    };

    // ---- Bullet ---------------------------------------------------------------------------

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SolveHookWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btEmptyShape emptyShape;

    // ---- state ----------------------------------------------------------------------------

    std::vector<BodyRec> bodies;
    std::vector<ColliderRec> colliders;
    std::vector<QueryShape> queryShapes;  // parallel to colliders
    std::vector<uint32_t> freeBodies, freeColliders;
    // Objects whose Bullet side must be rebuilt, in the order they were first changed (so that
    // Bullet sees additions in the order the game made them).
    struct Dirty {
        bool isBody;
        uint32_t slot;
    };
    std::vector<Dirty> dirtyQueue;
    std::vector<uint32_t> moveBodies;    // kinematic bodies with a move pending
    std::vector<uint32_t> interpBodies;  // bodies with interpolation on
    std::vector<uint32_t> followBodies;  // bodies with followers
    std::vector<uint32_t> carriedBodies; // bodies with a carrier set
    std::array<uint32_t, LayerMask::Count> layerMasks{};
    Vector3 gravityValue{0.0f, -9.81f, 0.0f};
    float sleepLinear = 0.25f, sleepAngular = 0.25f;
    float dampingDt = 0.02f;
    uint64_t steps = 0;
    uint32_t nextStamp = 1;
    uint64_t nextSerial = 1;

    // ---- events ---------------------------------------------------------------------------

    struct Touch {
        uint32_t sa, sb;      // stamps, sa < sb
        uint32_t ca, cb;      // collider slots
        int32_t manifold;
        int32_t point;        // -1: every point of the manifold
        bool aIsBody0;
        bool operator<(const Touch& o) const {
            if (sa != o.sa) return sa < o.sa;
            if (sb != o.sb) return sb < o.sb;
            if (manifold != o.manifold) return manifold < o.manifold;
            return point < o.point;
        }
    };
    struct PairState {
        uint32_t sa, sb;
        ColliderId a, b;
        BodyId bodyA, bodyB;
        uint64_t userA, userB;
        bool trigger;
        bool aIsTrigger, bIsTrigger;
    };
    std::vector<Touch> touches;
    std::vector<int> triggerManifolds;
    std::vector<PairState> pairs, nextPairs;
    std::vector<ContactEvent> contactEvents;
    std::vector<ContactPoint> contactPoints;
    std::vector<TriggerEvent> triggerEvents;

    // ---- query trees (static colliders, and colliders on bodies) ----------------------------

    QueryTree staticTree, bodyTree;
    bool staticTreeBuilt = false, bodyTreeBuilt = false;
    bool staticBoxesStale = false, bodyBoxesStale = false;
    float bodyTreeBuiltCost = 0.0f;

    Impl() {
        world.aroundSolve = [this](float sign) { shiftCarried(sign); };
        layerMasks.fill(LayerMask::Everything);
        world.setGravity(ToBt(gravityValue));
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }

    ~Impl() {
        Log::forgetOwner(this);
        for (auto& c : colliders)
            if (c.inWorld && c.object) world.removeCollisionObject(c.object.get());
        for (auto& b : bodies)
            if (b.inWorld && b.rb) world.removeRigidBody(b.rb.get());
    }

    // ---- lookups --------------------------------------------------------------------------

    BodyRec* body(BodyId id) {
        if (id.index >= bodies.size()) return nullptr;
        BodyRec& b = bodies[id.index];
        return b.alive && b.generation == id.generation ? &b : nullptr;
    }
    ColliderRec* collider(ColliderId id) {
        if (id.index >= colliders.size()) return nullptr;
        ColliderRec& c = colliders[id.index];
        return c.alive && c.generation == id.generation ? &c : nullptr;
    }
    BodyId bodyIdOf(int32_t slot) const {
        if (slot < 0) return {};
        return BodyId{static_cast<uint32_t>(slot), bodies[slot].generation};
    }
    ColliderId colliderIdOf(uint32_t slot) const { return ColliderId{slot, colliders[slot].generation}; }

    static bool isDynamic(const BodyRec& b) { return !b.desc.isKinematic && !b.desc.isStatic; }

    // ---- poses ----------------------------------------------------------------------------

    PhysicsPose bodyPose(const BodyRec& b) const {
        if (!b.rb) return b.desc.pose;
        return FromBt(b.rb->getWorldTransform() * b.comInv);
    }

    btTransform colliderWorld(const ColliderRec& c) const {
        if (c.role == Role::Solid) {
            const btTransform& body = bodies[c.body].rb->getWorldTransform();
            return c.childIdentity ? body : body * c.childXf;
        }
        if (c.object) return c.object->getWorldTransform();
        return ToBt(c.desc.ownerPose) * c.shapeLocal;
    }

    // ---- dirty marks ----------------------------------------------------------------------

    void markBodyDirty(uint32_t slot) {
        BodyRec& b = bodies[slot];
        if (!b.dirty) {
            b.dirty = true;
            dirtyQueue.push_back({true, slot});
        }
    }
    void markColliderDirty(uint32_t slot, bool shapeChanged) {
        ColliderRec& c = colliders[slot];
        if (shapeChanged) c.shapeDirty = true;
        if (!c.dirty) {
            c.dirty = true;
            dirtyQueue.push_back({false, slot});
        }
        if (c.body >= 0) markBodyDirty(static_cast<uint32_t>(c.body));
    }

    // Wakes every dynamic body that has a contact manifold with obj.
    void wakeTouching(const btCollisionObject* obj) {
        if (!obj) return;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* other = nullptr;
            if (m->getBody0() == obj) other = m->getBody1();
            else if (m->getBody1() == obj) other = m->getBody0();
            if (!other) continue;
            if (auto* rb = const_cast<btRigidBody*>(btRigidBody::upcast(other)); rb && !rb->isStaticOrKinematicObject())
                rb->activate(true);
        }
    }

    const btCollisionObject* liveObjectOf(const ColliderRec& c) const {
        if (c.role == Role::Solid) {
            const BodyRec& b = bodies[c.body];
            return b.inWorld ? b.rb.get() : nullptr;
        }
        return c.inWorld ? c.object.get() : nullptr;
    }

    // ---- geometry -------------------------------------------------------------------------

    // Recomputes the placed geometry of a collider from its description.
    void computeGeometry(ColliderRec& c) {
        const ColliderDesc& d = c.desc;
        Vector3 s = d.scale;
        Vector3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
        Vector3 centre = Vector3::scale(d.center, s);
        btQuaternion rot = ToBt(unit(d.localRotation));
        c.shapeLocal = btTransform(rot, ToBt(d.localPosition) + quatRotate(rot, ToBt(centre)));
        c.axis = std::clamp(d.axis, 0, 2);
        switch (d.shape) {
            case ColliderShape::Box: {
                Vector3 h = Vector3::scale(d.size, as) * 0.5f;
                c.half = btVector3(std::max(std::fabs(h.x), kMinSize), std::max(std::fabs(h.y), kMinSize),
                                   std::max(std::fabs(h.z), kMinSize));
                break;
            }
            case ColliderShape::Sphere:
                c.radius = std::max(std::fabs(d.radius) * std::max({as.x, as.y, as.z}), kMinSize);
                break;
            case ColliderShape::Capsule: {
                int a = c.axis;
                float across = std::max(as[(a + 1) % 3], as[(a + 2) % 3]);
                c.radius = std::max(std::fabs(d.radius) * across, kMinSize);
                float total = std::fabs(d.height) * as[a];
                c.halfSegment = std::max(0.0f, total * 0.5f - c.radius);
                break;
            }
            case ColliderShape::Mesh: {
                c.verts.clear();
                c.tris.clear();
                c.verts.reserve(d.vertices.size());
                for (const Vector3& v : d.vertices) c.verts.push_back(ToBt(Vector3::scale(v, s)));
                bool mirrored = s.x * s.y * s.z < 0.0f;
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
                c.meshMin = c.meshMax = btVector3(0, 0, 0);
                for (size_t i = 0; i < c.tris.size(); ++i) {
                    const btVector3& v = c.verts[c.tris[i]];
                    if (i == 0) c.meshMin = c.meshMax = v;
                    c.meshMin.setMin(v);
                    c.meshMax.setMax(v);
                }
                break;
            }
        }
        syncQuery(c);
    }

    void syncQuery(const ColliderRec& c) {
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
    void changeShape(ColliderId id, Fn&& fn) {
        ColliderRec* c = collider(id);
        if (!c) return;
        fn(c->desc);
        computeGeometry(*c);
        wakeTouching(liveObjectOf(*c));
        markColliderDirty(id.index, true);
    }

    float inscribedRadius(const ColliderRec& c) const {
        switch (c.desc.shape) {
            case ColliderShape::Box: return std::min({c.half.x(), c.half.y(), c.half.z()});
            case ColliderShape::Sphere:
            case ColliderShape::Capsule: return c.radius;
            case ColliderShape::Mesh: return 0.0f;
        }
        return 0.0f;
    }

    float volume(const ColliderRec& c) const {
        switch (c.desc.shape) {
            case ColliderShape::Box: return 8.0f * c.half.x() * c.half.y() * c.half.z();
            case ColliderShape::Sphere: return 4.0f / 3.0f * Mathf::PI * c.radius * c.radius * c.radius;
            case ColliderShape::Capsule:
                return Mathf::PI * c.radius * c.radius * (2.0f * c.halfSegment + 4.0f / 3.0f * c.radius);
            case ColliderShape::Mesh: return 0.0f;
        }
        return 0.0f;
    }

    void buildShape(ColliderRec& c) {
        c.shape.reset();
        c.mesh.reset();
        switch (c.desc.shape) {
            case ColliderShape::Box: {
                auto box = std::make_unique<btBoxShape>(c.half);
                float minHalf = std::min({c.half.x(), c.half.y(), c.half.z()});
                box->setMargin(std::min(kBoxMargin, minHalf * 0.5f));
                c.shape = std::move(box);
                break;
            }
            case ColliderShape::Sphere: c.shape = std::make_unique<btSphereShape>(c.radius); break;
            case ColliderShape::Capsule: {
                float h = c.halfSegment * 2.0f;
                if (c.axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(c.radius, h);
                else if (c.axis == 2) c.shape = std::make_unique<btCapsuleShapeZ>(c.radius, h);
                else c.shape = std::make_unique<btCapsuleShape>(c.radius, h);
                break;
            }
            case ColliderShape::Mesh: {
                if (c.tris.empty()) {
                    c.shape = std::make_unique<btEmptyShape>();
                    break;
                }
                c.mesh = std::make_unique<btTriangleMesh>(true, false);
                for (size_t i = 0; i < c.tris.size(); i += 3)
                    c.mesh->addTriangle(c.verts[c.tris[i]], c.verts[c.tris[i + 1]], c.verts[c.tris[i + 2]], false);
                c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true, true);
                break;
            }
        }
        c.shapeDirty = false;
    }

    // ---- rebuilds -------------------------------------------------------------------------

    void removeColliderObject(ColliderRec& c) {
        if (c.inWorld) {
            world.removeCollisionObject(c.object.get());
            c.inWorld = false;
        }
    }

    void removeBodyObject(BodyRec& b) {
        if (b.inWorld) {
            world.removeRigidBody(b.rb.get());
            b.inWorld = false;
        }
    }

    void addColliderObject(uint32_t slot, const btTransform& xf) {
        ColliderRec& c = colliders[slot];
        if (!c.object) c.object = std::make_unique<btCollisionObject>();
        btCollisionObject* o = c.object.get();
        o->setCollisionShape(c.shape.get());
        o->setWorldTransform(xf);
        o->setInterpolationWorldTransform(xf);
        int cf = btCollisionObject::CF_STATIC_OBJECT;
        if (c.desc.isTrigger) cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(cf);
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
        queryShapes[slot].childIdentity = true;
    }

    void rebuildBody(uint32_t slot) {
        BodyRec& b = bodies[slot];
        // The object's frame in Bullet's terms, kept exactly while the centre of mass moves.
        btTransform ownerXf = b.rb->getWorldTransform() * b.comInv;
        btVector3 lin = b.rb->getLinearVelocity();
        btVector3 ang = b.rb->getAngularVelocity();
        removeBodyObject(b);
        for (uint32_t f : b.followers) removeColliderObject(colliders[f]);

        b.solids.clear();
        b.followers.clear();
        for (uint32_t ci : b.attached) {
            ColliderRec& c = colliders[ci];
            c.role = Role::None;
            if (!c.desc.enabled) continue;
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
        b.compound.reset();
        b.com = btTransform::getIdentity();
        b.inscribed = 0.5f;
        uint32_t groupBits = 0, maskBits = 0;
        if (b.solids.size() == 1) {
            ColliderRec& c = colliders[b.solids[0]];
            shape = c.shape.get();
            b.com = c.shapeLocal;
            c.childXf = btTransform::getIdentity();
            c.childIdentity = true;
        } else if (b.solids.size() > 1) {
            btVector3 centroid(0, 0, 0);
            float total = 0.0f;
            for (uint32_t ci : b.solids) {
                const ColliderRec& c = colliders[ci];
                float v = volume(c);
                centroid += c.shapeLocal.getOrigin() * v;
                total += v;
            }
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
                b.compound->addChildShape(c.childXf, c.shape.get());
            }
            shape = b.compound.get();
        }
        b.comInv = b.com.inverse();
        if (!b.solids.empty()) {
            b.inscribed = Mathf::Infinity;
            for (uint32_t ci : b.solids) {
                const ColliderRec& c = colliders[ci];
                b.inscribed = std::min(b.inscribed, inscribedRadius(c));
                int layer = clampLayer(c.desc.layer);
                groupBits |= LayerMask::of(layer);
                maskBits |= layerMasks[layer];
            }
        }
        for (uint32_t ci : b.followers) colliders[ci].childXf = b.comInv * colliders[ci].shapeLocal;

        btRigidBody* rb = b.rb.get();
        rb->setCollisionShape(shape);
        applyMass(b);
        btTransform xf = ownerXf * b.com;
        rb->setWorldTransform(xf);
        rb->setInterpolationWorldTransform(xf);
        if (isDynamic(b)) {
            rb->setLinearVelocity(lin * rb->getLinearFactor());
            rb->setAngularVelocity(ang * rb->getAngularFactor());
        } else {
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        }
        rb->setInterpolationLinearVelocity(rb->getLinearVelocity());
        rb->setInterpolationAngularVelocity(rb->getAngularVelocity());
        applyGravityFlag(b);
        applyDamping(b);
        applyFactors(b, false);
        applyCcd(b);
        rb->setSleepingThresholds(sleepLinear, sleepAngular);
        if (!b.solids.empty()) {
            const ColliderDesc& d = colliders[b.solids[0]].desc;
            rb->setFriction(std::sqrt(std::max(0.0f, d.friction)));
            rb->setRestitution(std::clamp(d.bounciness, 0.0f, 1.0f));
        }
        int flags = kFlagHasBody | (isDynamic(b) ? kFlagDynamic : 0) | kFlagBodyObject;
        rb->setUserIndex(static_cast<int>(slot));
        // The only solid collider of the body, for queries (0 when none or several).
        rb->setUserPointer(reinterpret_cast<void*>(
            static_cast<intptr_t>(b.solids.size() == 1 ? static_cast<intptr_t>(b.solids[0]) + 1 : 0)));
        rb->setUserIndex2(flags);
        rb->setUserIndex3(static_cast<int>(slot) + 1);
        world.addRigidBody(rb, static_cast<int>(groupBits), static_cast<int>(maskBits));
        b.inWorld = true;
        if (!b.desc.isStatic) rb->activate(true);
        for (uint32_t ci : b.followers) addColliderObject(ci, xf * colliders[ci].childXf);
        for (uint32_t ci : b.solids) {
            queryShapes[ci].object = rb;
            queryShapes[ci].childIdentity = colliders[ci].childIdentity;
        }
        updateListMembership(slot);
        b.dirty = false;
    }

    void applyMass(BodyRec& b) {
        btRigidBody* rb = b.rb.get();
        if (!isDynamic(b)) {
            rb->setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            float m = std::max(b.desc.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            btCollisionShape* shape = rb->getCollisionShape();
            if (b.solids.empty()) {
                inertia = btVector3(1, 1, 1) * (m / 6.0f);
            } else {
                shape->calculateLocalInertia(m, inertia);
            }
            rb->setMassProps(m, inertia);
        }
        // Bullet marks every massless body static: set the kind again.
        int cf = rb->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (b.desc.isStatic) cf |= btCollisionObject::CF_STATIC_OBJECT;
        else if (b.desc.isKinematic) cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb->setCollisionFlags(cf);
        rb->updateInertiaTensor();
    }

    void applyGravityFlag(BodyRec& b) {
        btRigidBody* rb = b.rb.get();
        bool pulled = b.desc.useGravity && isDynamic(b);
        int f = rb->getFlags();
        rb->setFlags(pulled ? (f & ~BT_DISABLE_WORLD_GRAVITY) : (f | BT_DISABLE_WORLD_GRAVITY));
        rb->setGravity(pulled ? ToBt(gravityValue) : btVector3(0, 0, 0));
    }

    void applyDamping(BodyRec& b) {
        b.rb->setDamping(bulletDamping(b.desc.linearDrag, dampingDt), bulletDamping(b.desc.angularDrag, dampingDt));
    }

    void applyFactors(BodyRec& b, bool clampVelocity) {
        btRigidBody* rb = b.rb.get();
        btVector3 lf = linearFactorOf(b.desc.constraints), af = angularFactorOf(b.desc.constraints);
        rb->setLinearFactor(lf);
        rb->setAngularFactor(af);
        if (clampVelocity) {
            rb->setLinearVelocity(rb->getLinearVelocity() * lf);
            rb->setAngularVelocity(rb->getAngularVelocity() * af);
        }
    }

    void applyCcd(BodyRec& b) {
        btRigidBody* rb = b.rb.get();
        if (b.desc.collisionDetection == CollisionDetection::Discrete || !isDynamic(b) || b.solids.empty()) {
            rb->setCcdMotionThreshold(0.0f);
            rb->setCcdSweptSphereRadius(0.0f);
        } else {
            float r = std::max(b.inscribed, 0.01f);
            rb->setCcdMotionThreshold(r * 0.5f);
            rb->setCcdSweptSphereRadius(r * 0.9f);
        }
    }

    static void setMember(std::vector<uint32_t>& list, uint32_t slot, bool member) {
        auto it = std::find(list.begin(), list.end(), slot);
        if (member && it == list.end()) list.push_back(slot);
        if (!member && it != list.end()) list.erase(it);
    }

    void updateListMembership(uint32_t slot) {
        BodyRec& b = bodies[slot];
        setMember(interpBodies, slot, b.alive && b.desc.interpolate);
        setMember(followBodies, slot, b.alive && !b.followers.empty());
    }

    void refreshStaticCollider(uint32_t slot) {
        ColliderRec& c = colliders[slot];
        removeColliderObject(c);
        c.role = Role::None;
        if (!c.desc.enabled || c.body >= 0) return;
        c.role = Role::Static;
        addColliderObject(slot, ToBt(c.desc.ownerPose) * c.shapeLocal);
    }

    // Applies every pending change to Bullet's objects.
    void flush() {
        if (dirtyQueue.empty()) return;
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

    // ---- followers and moves --------------------------------------------------------------

    void placeFollowers(BodyRec& b) {
        if (b.followers.empty() || !b.rb) return;
        const btTransform& xf = b.rb->getWorldTransform();
        for (uint32_t ci : b.followers) {
            ColliderRec& c = colliders[ci];
            if (!c.object) continue;
            c.object->setWorldTransform(xf * c.childXf);
            if (c.inWorld) world.updateSingleAabb(c.object.get());
        }
    }

    void teleport(BodyRec& b, const PhysicsPose& pose, bool resetInterpolation) {
        btTransform xf = ToBt(pose) * b.com;
        btRigidBody* rb = b.rb.get();
        if (isDynamic(b)) {
            rb->setCenterOfMassTransform(xf);
            rb->activate(true);
        } else {
            rb->setWorldTransform(xf);
            rb->setInterpolationWorldTransform(xf);
            if (b.desc.isKinematic) rb->activate(true);
        }
        if (b.inWorld) world.updateSingleAabb(rb);
        placeFollowers(b);
        if (b.desc.isStatic) wakeTouching(rb);
        bodyBoxesStale = true;
        b.currPose = pose;
        if (resetInterpolation) b.prevPose = pose;
    }

    void applyPendingMoves() {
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
            rb->setWorldTransform(ToBt(target) * b.com);
            rb->activate(true);
            if (b.inWorld) world.updateSingleAabb(rb);
            placeFollowers(b);
        }
        moveBodies.clear();
        carry();
    }

    // The carrier of a body, when it carries: alive, kinematic, not marked static.
    BodyRec* activeCarrier(const BodyRec& b) {
        if (!b.carrier.isSet() || !isDynamic(b)) return nullptr;
        BodyRec* k = body(b.carrier);
        return k && k->rb && k->desc.isKinematic && !k->desc.isStatic ? k : nullptr;
    }

    // A body carried by a kinematic body whose move this step carries its riders goes with it,
    // before anything touches.
    void carry() {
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
    void shiftCarried(float sign) {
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

    void setDampingStep(float dt) {
        if (dt == dampingDt) return;
        dampingDt = dt;
        for (auto& b : bodies)
            if (b.alive && b.rb) applyDamping(b);
    }

    void stepWorld(float dt) {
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

    // ---- events ---------------------------------------------------------------------------

    // The collider a manifold point belongs to on one side (or -1 when unknown).
    int64_t colliderOfPoint(const btCollisionObject* o, int childIndex) const {
        int slot = o->getUserIndex();
        if (o->getUserIndex2() & kFlagBodyObject) {
            const BodyRec& b = bodies[slot];
            if (b.solids.empty()) return -1;
            if (b.solids.size() == 1) return b.solids[0];
            if (childIndex < 0 || childIndex >= static_cast<int>(b.solids.size())) return -1;
            return b.solids[childIndex];
        }
        return slot;
    }

    void addTouch(int64_t c0, int64_t c1, int manifold, int point, const btPersistentManifold* m) {
        if (c0 < 0 || c1 < 0 || c0 == c1) return;
        const ColliderRec& r0 = colliders[c0];
        const ColliderRec& r1 = colliders[c1];
        if (r0.desc.isTrigger || r1.desc.isTrigger) {
            // A trigger counts only a real overlap.
            bool overlap = false;
            if (point >= 0) overlap = m->getContactPoint(point).getDistance() <= 0.0f;
            else
                for (int i = 0; i < m->getNumContacts() && !overlap; ++i)
                    overlap = m->getContactPoint(i).getDistance() <= 0.0f;
            if (!overlap) return;
        }
        Touch t;
        bool aFirst = r0.stamp < r1.stamp;
        t.sa = aFirst ? r0.stamp : r1.stamp;
        t.sb = aFirst ? r1.stamp : r0.stamp;
        t.ca = static_cast<uint32_t>(aFirst ? c0 : c1);
        t.cb = static_cast<uint32_t>(aFirst ? c1 : c0);
        t.manifold = manifold;
        t.point = point;
        t.aIsBody0 = aFirst;
        touches.push_back(t);
    }

    bool pairAwake(const ColliderRec& a, const ColliderRec& b) const {
        for (const ColliderRec* c : {&a, &b}) {
            if (c->body < 0) continue;
            const BodyRec& br = bodies[c->body];
            if (!br.desc.isStatic && br.rb && br.rb->isActive()) return true;
        }
        return false;
    }

    void appendPoints(const Touch& t) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(t.manifold);
        int first = t.point >= 0 ? t.point : 0;
        int last = t.point >= 0 ? t.point + 1 : m->getNumContacts();
        for (int i = first; i < last; ++i) {
            const btManifoldPoint& p = m->getContactPoint(i);
            ContactPoint cp;
            cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            cp.normal = FromBt(t.aIsBody0 ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
            cp.separation = p.getDistance();
            contactPoints.push_back(cp);
        }
    }

    void emitEnd(const PairState& s) {
        if (s.trigger) {
            TriggerEvent e;
            e.phase = TriggerPhase::Exit;
            bool aTrig = s.aIsTrigger;
            e.trigger = aTrig ? s.a : s.b;
            e.other = aTrig ? s.b : s.a;
            e.triggerBody = aTrig ? s.bodyA : s.bodyB;
            e.otherBody = aTrig ? s.bodyB : s.bodyA;
            e.triggerUserData = aTrig ? s.userA : s.userB;
            e.otherUserData = aTrig ? s.userB : s.userA;
            e.otherIsTrigger = aTrig ? s.bIsTrigger : s.aIsTrigger;
            triggerEvents.push_back(e);
        } else {
            ContactEvent e;
            e.phase = ContactPhase::End;
            e.colliderA = s.a;
            e.colliderB = s.b;
            e.bodyA = s.bodyA;
            e.bodyB = s.bodyB;
            e.userDataA = s.userA;
            e.userDataB = s.userB;
            e.firstPoint = static_cast<uint32_t>(contactPoints.size());
            contactEvents.push_back(e);
        }
    }

    void collectEvents() {
        contactEvents.clear();
        contactPoints.clear();
        triggerEvents.clear();
        touches.clear();
        int nm = dispatcher.getNumManifolds();
        for (int i = 0; i < nm; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int np = m->getNumContacts();
            if (np == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            bool multi0 = (o0->getUserIndex2() & kFlagBodyObject) && bodies[o0->getUserIndex()].solids.size() > 1;
            bool multi1 = (o1->getUserIndex2() & kFlagBodyObject) && bodies[o1->getUserIndex()].solids.size() > 1;
            if (!multi0 && !multi1) {
                addTouch(colliderOfPoint(o0, 0), colliderOfPoint(o1, 0), i, -1, m);
            } else {
                for (int p = 0; p < np; ++p) {
                    const btManifoldPoint& pt = m->getContactPoint(p);
                    addTouch(colliderOfPoint(o0, pt.m_index0), colliderOfPoint(o1, pt.m_index1), i, p, m);
                }
            }
            // A trigger lets things pass right through it, and the points a manifold keeps from
            // earlier steps then go stale; start each step afresh so that only this step's
            // narrowphase decides the overlap (nothing else reads these points).
            if ((o0->getUserIndex2() | o1->getUserIndex2()) & kFlagTrigger) triggerManifolds.push_back(i);
        }
        std::sort(touches.begin(), touches.end());

        nextPairs.clear();
        size_t j = 0;
        size_t i = 0;
        while (i < touches.size()) {
            size_t end = i + 1;
            while (end < touches.size() && touches[end].sa == touches[i].sa && touches[end].sb == touches[i].sb) ++end;
            const Touch& t = touches[i];
            // Pairs of the last step that sort before this one have ended.
            while (j < pairs.size() && (pairs[j].sa < t.sa || (pairs[j].sa == t.sa && pairs[j].sb < t.sb)))
                emitEnd(pairs[j++]);
            bool existed = j < pairs.size() && pairs[j].sa == t.sa && pairs[j].sb == t.sb;
            if (existed) ++j;
            const ColliderRec& a = colliders[t.ca];
            const ColliderRec& b = colliders[t.cb];
            PairState s;
            s.sa = t.sa;
            s.sb = t.sb;
            s.a = colliderIdOf(t.ca);
            s.b = colliderIdOf(t.cb);
            s.bodyA = bodyIdOf(a.body);
            s.bodyB = bodyIdOf(b.body);
            s.userA = a.desc.userData;
            s.userB = b.desc.userData;
            s.aIsTrigger = a.desc.isTrigger;
            s.bIsTrigger = b.desc.isTrigger;
            s.trigger = s.aIsTrigger || s.bIsTrigger;
            nextPairs.push_back(s);
            if (s.trigger) {
                if (!existed) {
                    TriggerEvent e;
                    e.phase = TriggerPhase::Enter;
                    bool aTrig = s.aIsTrigger;
                    e.trigger = aTrig ? s.a : s.b;
                    e.other = aTrig ? s.b : s.a;
                    e.triggerBody = aTrig ? s.bodyA : s.bodyB;
                    e.otherBody = aTrig ? s.bodyB : s.bodyA;
                    e.triggerUserData = aTrig ? s.userA : s.userB;
                    e.otherUserData = aTrig ? s.userB : s.userA;
                    e.otherIsTrigger = aTrig ? s.bIsTrigger : s.aIsTrigger;
                    triggerEvents.push_back(e);
                }
            } else if (!existed || pairAwake(a, b)) {
                ContactEvent e;
                e.phase = existed ? ContactPhase::Stay : ContactPhase::Begin;
                e.colliderA = s.a;
                e.colliderB = s.b;
                e.bodyA = s.bodyA;
                e.bodyB = s.bodyB;
                e.userDataA = s.userA;
                e.userDataB = s.userB;
                e.firstPoint = static_cast<uint32_t>(contactPoints.size());
                for (size_t k = i; k < end; ++k) appendPoints(touches[k]);
                e.pointCount = static_cast<uint32_t>(contactPoints.size()) - e.firstPoint;
                contactEvents.push_back(e);
            }
            i = end;
        }
        while (j < pairs.size()) emitEnd(pairs[j++]);
        pairs.swap(nextPairs);
        for (int mi : triggerManifolds) dispatcher.getManifoldByIndexInternal(mi)->clearManifold();
        triggerManifolds.clear();
    }

    // ---- queries --------------------------------------------------------------------------

    struct QueryFilter {
        uint32_t mask;
        bool triggers;
        bool accepts(const ColliderRec& c) const {
            return (mask & LayerMask::of(clampLayer(c.desc.layer))) != 0 && (triggers || !c.desc.isTrigger);
        }
    };

    struct MeshRayCallback : btTriangleRaycastCallback {
        float bestFraction = 2.0f;
        btVector3 bestNormal{0, 1, 0};
        MeshRayCallback(const btVector3& from, const btVector3& to)
            : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
        btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
            if (fraction < bestFraction) {
                bestFraction = fraction;
                bestNormal = normal;
            }
            return fraction;
        }
    };

    // Ray against one collider whose shape frame is xf; distance and world normal on a hit.
    bool rayShape(uint32_t ci, const btTransform& xf, const btVector3& origin, const btVector3& dir, float maxDist,
                  float& t, btVector3& normal) const {
        const QueryShape& q = queryShapes[ci];
        const btMatrix3x3& basis = xf.getBasis();
        btVector3 lo = xf.invXform(origin);
        btVector3 ld(basis.tdotx(dir), basis.tdoty(dir), basis.tdotz(dir));
        Vector3 n;
        bool hit = false;
        switch (static_cast<ColliderShape>(q.shape)) {
            case ColliderShape::Box: hit = ShapeGeometry::rayBox(FromBt(lo), FromBt(ld), FromBt(q.half), maxDist, t, n); break;
            case ColliderShape::Sphere: hit = ShapeGeometry::raySphere(FromBt(lo), FromBt(ld), q.radius, maxDist, t, n); break;
            case ColliderShape::Capsule:
                hit = ShapeGeometry::rayCapsule(FromBt(lo), FromBt(ld), q.radius, q.halfSegment, q.axis, maxDist, t, n);
                break;
            case ColliderShape::Mesh: {
                const ColliderRec& c = colliders[ci];
                if (c.tris.empty()) return false;
                float len = std::min(maxDist, kRayFar);
                btVector3 to = lo + ld * len;
                MeshRayCallback cb(lo, to);
                static_cast<btBvhTriangleMeshShape*>(c.shape.get())->performRaycast(&cb, lo, to);
                if (cb.bestFraction > 1.0f) return false;
                t = cb.bestFraction * len;
                n = FromBt(cb.bestNormal.normalized());
                hit = true;
                break;
            }
        }
        if (!hit) return false;
        normal = basis * ToBt(n);
        return true;
    }

    void treesChanged() { staticTreeBuilt = bodyTreeBuilt = false; }

    // Wakes the sleeping dynamic bodies with a collider in or next to a world box.
    void wakeNear(const Vector3& mn, const Vector3& mx) {
        ensureBodyTree();
        Vector3 pad{0.05f, 0.05f, 0.05f};
        bodyTree.overlap(mn - pad, mx + pad, [&](uint32_t ci) {
            const ColliderRec& c = colliders[ci];
            if (c.body < 0) return;
            BodyRec& b = bodies[c.body];
            if (isDynamic(b) && b.rb->getActivationState() == ISLAND_SLEEPING) b.rb->activate(true);
        });
    }

    // A box holding the collider's shape as placed (the exact one but for meshes).
    QueryTree::Item itemOf(uint32_t ci) const {
        const ColliderRec& c = colliders[ci];
        QueryTree::Item it;
        it.id = ci;
        if (c.desc.shape == ColliderShape::Mesh) {
            btTransform xf = colliderWorld(c);
            btVector3 centre = xf * ((c.meshMin + c.meshMax) * 0.5f);
            btVector3 half = (c.meshMax - c.meshMin) * 0.5f;
            const btMatrix3x3& m = xf.getBasis();
            btVector3 ext(m[0].absolute().dot(half), m[1].absolute().dot(half), m[2].absolute().dot(half));
            it.min = FromBt(centre - ext);
            it.max = FromBt(centre + ext);
        } else {
            Bounds b = colliderBounds(c);
            it.min = b.min();
            it.max = b.max();
        }
        return it;
    }

    void buildTree(QueryTree& tree, bool onBodies) {
        std::vector<QueryTree::Item> items;
        for (uint32_t ci = 0; ci < colliders.size(); ++ci) {
            const ColliderRec& c = colliders[ci];
            if (!c.alive || !c.desc.enabled) continue;
            bool isStatic = c.role == Role::Static;
            bool onBody = c.role == Role::Solid || c.role == Role::Follower;
            if ((onBodies && onBody) || (!onBodies && isStatic)) items.push_back(itemOf(ci));
        }
        tree.build(std::move(items));
        reportLeftOut(tree);
    }

    void refitTree(QueryTree& tree) {
        for (QueryTree::Item& it : tree.items()) it = itemOf(it.id);
        tree.refit();
        reportLeftOut(tree);
    }

    // A collider whose pose or size is not finite (or absurdly far) is left out of queries: said once.
    void reportLeftOut(const QueryTree& tree) {
        if (!tree.hasExcluded()) return;
        for (uint32_t ci : tree.excluded()) {
            const ColliderRec& c = colliders[ci];
            Log::once(this, "left out of queries " + std::to_string(c.serial), LogLevel::Warning,
                      "Physics: a collider (user data " + std::to_string(c.desc.userData) +
                          ") has a position or size that is not finite or lies far beyond any scene; ray casts and overlap tests leave it out");
        }
    }

    // Brings the query trees up to date with the world.
    void ensureTrees() {
        flush();
        ensureBodyTree();
        if (!staticTreeBuilt) {
            buildTree(staticTree, false);
            staticTreeBuilt = true;
            staticBoxesStale = false;
        } else if (staticBoxesStale) {
            refitTree(staticTree);
            staticBoxesStale = false;
        }
    }

    void ensureBodyTree() {
        flush();
        if (!bodyTreeBuilt) {
            buildTree(bodyTree, true);
            bodyTreeBuilt = true;
            bodyBoxesStale = false;
            bodyTreeBuiltCost = bodyTree.cost();
        } else if (bodyBoxesStale) {
            refitTree(bodyTree);
            bodyBoxesStale = false;
            // Bodies that moved far apart make the tree loose: build it again.
            if (bodyTree.cost() > 2.0f * bodyTreeBuiltCost + 1.0f) {
                buildTree(bodyTree, true);
                bodyTreeBuiltCost = bodyTree.cost();
            }
        }
    }

    // Casts a ray through the query trees, nearest nodes first. onHit(slot, distance, normal)
    // returns the distance beyond which nothing more is wanted, so a nearest-hit query stops early.
    template <class OnHit>
    void castRay(const Vector3& originIn, const Vector3& directionIn, float maxDistance, QueryFilter qf,
                 OnHit&& onHit) {
        ensureTrees();
        Vector3 d = directionIn.normalized();
        if (d.sqrMagnitude() == 0.0f || !(maxDistance >= 0.0f)) return;
        const btVector3 origin = ToBt(originIn), dir = ToBt(d);
        float limit = maxDistance;
        auto leaf = [&](uint32_t ci, float& lim) {
            const QueryShape& q = queryShapes[ci];
            if ((qf.mask & q.layerBit) == 0 || (q.trigger && !qf.triggers)) return;
            const btTransform& oxf = q.object->getWorldTransform();
            float th;
            btVector3 n;
            bool hit = q.childIdentity ? rayShape(ci, oxf, origin, dir, lim, th, n)
                                       : rayShape(ci, oxf * colliders[ci].childXf, origin, dir, lim, th, n);
            if (hit) lim = onHit(ci, th, n);
        };
        staticTree.raycast(originIn, d, limit, leaf);
        bodyTree.raycast(originIn, d, limit, leaf);
    }

    RaycastHit makeHit(uint32_t ci, float t, const btVector3& normal, const Vector3& origin, const Vector3& dir) const {
        const ColliderRec& c = colliders[ci];
        RaycastHit h;
        h.distance = t;
        h.point = origin + dir.normalized() * t;
        h.normal = FromBt(normal);
        h.collider = colliderIdOf(ci);
        h.body = bodyIdOf(c.body);
        h.colliderUserData = c.desc.userData;
        h.bodyUserData = c.body >= 0 ? bodies[c.body].desc.userData : 0;
        return h;
    }

    template <class Test>
    std::vector<ColliderId> overlap(const btVector3& aabbMin, const btVector3& aabbMax, QueryFilter qf, Test&& test,
                                    bool firstOnly) {
        ensureTrees();
        std::vector<uint32_t> found;
        auto visit = [&](uint32_t ci) {
            if (firstOnly && !found.empty()) return;
            const ColliderRec& c = colliders[ci];
            if (qf.accepts(c) && test(c)) found.push_back(ci);
        };
        Vector3 mn = FromBt(aabbMin), mx = FromBt(aabbMax);
        staticTree.overlap(mn, mx, visit);
        bodyTree.overlap(mn, mx, visit);
        std::sort(found.begin(), found.end(),
                  [&](uint32_t x, uint32_t y) { return colliders[x].serial < colliders[y].serial; });
        std::vector<ColliderId> out;
        out.reserve(found.size());
        for (uint32_t ci : found) out.push_back(colliderIdOf(ci));
        return out;
    }

    struct TriangleVisitor : btTriangleCallback {
        std::function<void(const btVector3*)>* fn;
        void processTriangle(btVector3* tri, int, int) override { (*fn)(tri); }
    };

    // Calls fn on every triangle of a mesh collider (in the mesh's local space) that may touch the box.
    void forTriangles(const ColliderRec& c, const btVector3& localMin, const btVector3& localMax,
                      std::function<void(const btVector3*)> fn) const {
        if (c.tris.empty()) return;
        TriangleVisitor v;
        v.fn = &fn;
        static_cast<const btConcaveShape*>(c.shape.get())->processAllTriangles(&v, localMin, localMax);
    }

    bool sphereTouches(const ColliderRec& c, const btVector3& centre, float r) const {
        btTransform xf = colliderWorld(c);
        btVector3 lc = xf.invXform(centre);
        Vector3 p = FromBt(lc);
        switch (c.desc.shape) {
            case ColliderShape::Box: {
                Vector3 q = ShapeGeometry::closestPointInBox(p, FromBt(c.half));
                return (p - q).sqrMagnitude() <= r * r;
            }
            case ColliderShape::Sphere: return p.sqrMagnitude() <= (r + c.radius) * (r + c.radius);
            case ColliderShape::Capsule: {
                Vector3 a, b;
                a[c.axis] = -c.halfSegment;
                b[c.axis] = c.halfSegment;
                Vector3 q = ShapeGeometry::closestPointOnSegment(p, a, b);
                return (p - q).sqrMagnitude() <= (r + c.radius) * (r + c.radius);
            }
            case ColliderShape::Mesh: {
                bool hit = false;
                btVector3 ext(r, r, r);
                forTriangles(c, lc - ext, lc + ext, [&](const btVector3* t) {
                    if (hit) return;
                    Vector3 q = ShapeGeometry::closestPointOnTriangle(p, FromBt(t[0]), FromBt(t[1]), FromBt(t[2]));
                    hit = (p - q).sqrMagnitude() <= r * r;
                });
                return hit;
            }
        }
        return false;
    }

    bool boxTouches(const ColliderRec& c, const btTransform& box, const btVector3& half) const {
        btTransform xf = colliderWorld(c);
        switch (c.desc.shape) {
            case ColliderShape::Box: {
                btTransform rel = xf.inverse() * box;  // query box in the collider's frame
                Vector3 axes[3];
                for (int k = 0; k < 3; ++k) axes[k] = FromBt(rel.getBasis().getColumn(k));
                return ShapeGeometry::boxBoxOverlap(FromBt(c.half), FromBt(rel.getOrigin()), axes, FromBt(half));
            }
            case ColliderShape::Sphere: {
                Vector3 p = FromBt(box.invXform(xf.getOrigin()));
                Vector3 q = ShapeGeometry::closestPointInBox(p, FromBt(half));
                return (p - q).sqrMagnitude() <= c.radius * c.radius;
            }
            case ColliderShape::Capsule: {
                btVector3 a(0, 0, 0), b(0, 0, 0);
                a[c.axis] = -c.halfSegment;
                b[c.axis] = c.halfSegment;
                Vector3 la = FromBt(box.invXform(xf * a)), lb = FromBt(box.invXform(xf * b));
                return ShapeGeometry::segmentBoxDistanceSq(la, lb, FromBt(half)) <= c.radius * c.radius;
            }
            case ColliderShape::Mesh: {
                btTransform rel = xf.inverse() * box;  // query box in the mesh's frame
                btVector3 ext = absVec(rel.getBasis().getColumn(0)) * half.x() +
                                absVec(rel.getBasis().getColumn(1)) * half.y() +
                                absVec(rel.getBasis().getColumn(2)) * half.z();
                btTransform toBox = rel.inverse();
                bool hit = false;
                forTriangles(c, rel.getOrigin() - ext, rel.getOrigin() + ext, [&](const btVector3* t) {
                    if (hit) return;
                    hit = ShapeGeometry::boxTriangleOverlap(FromBt(half), FromBt(toBox * t[0]), FromBt(toBox * t[1]),
                                                            FromBt(toBox * t[2]));
                });
                return hit;
            }
        }
        return false;
    }

    Bounds colliderBounds(const ColliderRec& c) const {
        btTransform xf = colliderWorld(c);
        const btMatrix3x3& m = xf.getBasis();
        btVector3 centre = xf.getOrigin();
        switch (c.desc.shape) {
            case ColliderShape::Box: {
                btVector3 ext(m[0].absolute().dot(c.half), m[1].absolute().dot(c.half), m[2].absolute().dot(c.half));
                return Bounds(FromBt(centre), FromBt(ext * 2.0f));
            }
            case ColliderShape::Sphere: return Bounds(FromBt(centre), Vector3::one() * (2.0f * c.radius));
            case ColliderShape::Capsule: {
                btVector3 axis = m.getColumn(c.axis) * c.halfSegment;
                btVector3 ext = absVec(axis) + btVector3(c.radius, c.radius, c.radius);
                return Bounds(FromBt(centre), FromBt(ext * 2.0f));
            }
            case ColliderShape::Mesh: {
                if (c.tris.empty()) return Bounds(FromBt(centre), Vector3::zero());
                btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
                for (uint32_t vi : c.tris) {
                    btVector3 w = xf * c.verts[vi];
                    mn.setMin(w);
                    mx.setMax(w);
                }
                return Bounds::fromMinMax(FromBt(mn), FromBt(mx));
            }
        }
        return Bounds();
    }

    Vector3 colliderClosestPoint(const ColliderRec& c, const Vector3& pIn) const {
        btTransform xf = colliderWorld(c);
        Vector3 p = FromBt(xf.invXform(ToBt(pIn)));
        Vector3 q = p;
        switch (c.desc.shape) {
            case ColliderShape::Box: q = ShapeGeometry::closestPointInBox(p, FromBt(c.half)); break;
            case ColliderShape::Sphere: {
                float len = p.magnitude();
                if (len > c.radius) q = p * (c.radius / len);
                break;
            }
            case ColliderShape::Capsule: q = ShapeGeometry::closestPointInCapsule(p, c.radius, c.halfSegment, c.axis); break;
            case ColliderShape::Mesh: {
                float best = Mathf::Infinity;
                for (size_t i = 0; i + 2 < c.tris.size(); i += 3) {
                    Vector3 r = ShapeGeometry::closestPointOnTriangle(p, FromBt(c.verts[c.tris[i]]), FromBt(c.verts[c.tris[i + 1]]),
                                                                      FromBt(c.verts[c.tris[i + 2]]));
                    float d = (r - p).sqrMagnitude();
                    if (d < best) {
                        best = d;
                        q = r;
                    }
                }
                break;
            }
        }
        if (q == p) return pIn;
        return FromBt(xf * ToBt(q));
    }
};

// ---- World ------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt) { impl_->stepWorld(dt); }

void PhysicsWorld::setGravity(const Vector3& g) {
    impl_->gravityValue = g;
    impl_->world.setGravity(ToBt(g));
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

// ---- Bodies -----------------------------------------------------------------------------------

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
    Impl& w = *impl_;
    uint32_t slot;
    if (!w.freeBodies.empty()) {
        slot = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        slot = static_cast<uint32_t>(w.bodies.size());
        w.bodies.emplace_back();
    }
    Impl::BodyRec& b = w.bodies[slot];
    uint32_t gen = b.generation + 1;
    b = Impl::BodyRec();
    b.generation = gen;
    b.alive = true;
    b.desc = desc;
    b.desc.pose.rotation = unit(desc.pose.rotation);
    b.desc.mass = std::max(desc.mass, 1e-4f);
    b.prevPose = b.currPose = b.desc.pose;
    // The Bullet body exists at once (outside the world) so that every getter works; it enters
    // the world at the next step or query.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &w.emptyShape, btVector3(0, 0, 0));
    info.m_startWorldTransform = ToBt(b.desc.pose);
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setLinearVelocity(ToBt(desc.velocity));
    b.rb->setAngularVelocity(ToBt(desc.angularVelocity));
    w.markBodyDirty(slot);
    return BodyId{slot, gen};
}

void PhysicsWorld::removeBody(BodyId id) {
    Impl& w = *impl_;
    Impl::BodyRec* b = w.body(id);
    if (!b) return;
    w.treesChanged();
    uint32_t slot = id.index;
    PhysicsPose owner = w.bodyPose(*b);
    if (b->inWorld) w.wakeTouching(b->rb.get());
    for (uint32_t ci : b->followers)
        if (w.colliders[ci].inWorld) w.wakeTouching(w.colliders[ci].object.get());
    w.removeBodyObject(*b);
    for (uint32_t ci : b->attached) {
        Impl::ColliderRec& c = w.colliders[ci];
        w.removeColliderObject(c);
        c.body = -1;
        c.role = Impl::Role::None;
        c.desc.body = {};
        c.desc.ownerPose = owner;
        c.stamp = w.nextStamp++;
        c.dirty = false;
        w.markColliderDirty(ci, false);
    }
    b->rb.reset();
    b->compound.reset();
    b->attached.clear();
    b->solids.clear();
    b->followers.clear();
    b->alive = false;
    b->dirty = false;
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
        if (useGravity && Impl::isDynamic(*b)) b->rb->activate(true);
    }
}
bool PhysicsWorld::useGravity(BodyId id) const {
    auto* b = impl_->body(id);
    return b && b->desc.useGravity;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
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
    return b ? FromBt(b->rb->getLinearVelocity()) : Vector3{};
}

void PhysicsWorld::setVelocity(BodyId id, const Vector3& v) {
    auto* b = impl_->body(id);
    if (!b || !Impl::isDynamic(*b)) return;
    b->rb->setLinearVelocity(ToBt(v) * b->rb->getLinearFactor());
    if (v != Vector3::zero()) b->rb->activate(true);
}

Vector3 PhysicsWorld::angularVelocity(BodyId id) const {
    auto* b = impl_->body(id);
    return b ? FromBt(b->rb->getAngularVelocity()) : Vector3{};
}

void PhysicsWorld::setAngularVelocity(BodyId id, const Vector3& v) {
    auto* b = impl_->body(id);
    if (!b || !Impl::isDynamic(*b)) return;
    b->rb->setAngularVelocity(ToBt(v) * b->rb->getAngularFactor());
    if (v != Vector3::zero()) b->rb->activate(true);
}

void PhysicsWorld::addForce(BodyId id, const Vector3& force, ForceMode mode) {
    impl_->flush();  // the mass must be known
    auto* b = impl_->body(id);
    if (!b || !Impl::isDynamic(*b)) return;
    btRigidBody* rb = b->rb.get();
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: rb->applyCentralForce(f); break;
        case ForceMode::Acceleration: rb->applyCentralForce(f * b->desc.mass); break;
        case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + f * rb->getLinearFactor()); break;
    }
    rb->activate(true);
}

void PhysicsWorld::addTorque(BodyId id, const Vector3& torque, ForceMode mode) {
    impl_->flush();  // the inertia must be known
    auto* b = impl_->body(id);
    if (!b || !Impl::isDynamic(*b)) return;
    btRigidBody* rb = b->rb.get();
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: rb->applyTorque(t); break;
        case ForceMode::Acceleration: {
            // World inertia tensor times the angular acceleration.
            const btVector3& inv = rb->getInvInertiaDiagLocal();
            btVector3 local(inv.x() > 0 ? 1.0f / inv.x() : 0.0f, inv.y() > 0 ? 1.0f / inv.y() : 0.0f,
                            inv.z() > 0 ? 1.0f / inv.z() : 0.0f);
            const btMatrix3x3& r = rb->getWorldTransform().getBasis();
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
    if (b->desc.isKinematic && !b->desc.isStatic) {
        b->carryRiders = b->carryRiders || carriesRiders;
        b->hasMovePos = true;
        b->movePos = position;
        if (!b->pendingMove) {
            b->pendingMove = true;
            w.moveBodies.push_back(id.index);
        }
        return;
    }
    PhysicsPose p = w.bodyPose(*b);
    p.position = position;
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
    PhysicsPose p = w.bodyPose(*b);
    p.rotation = unit(rotation);
    w.teleport(*b, p, false);
}

void PhysicsWorld::setBodyCarrier(BodyId id, BodyId carrier) {
    Impl& w = *impl_;
    auto* b = w.body(id);
    if (!b || carrier == id) return;
    if (b->carrier == carrier) return;
    b->carrier = carrier;
    auto& list = w.carriedBodies;
    auto it = std::find(list.begin(), list.end(), id.index);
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
    if (b && !b->desc.isStatic) b->rb->activate(true);
}

// ---- Colliders --------------------------------------------------------------------------------

ColliderId PhysicsWorld::createCollider(const ColliderDesc& desc) {
    Impl& w = *impl_;
    uint32_t slot;
    if (!w.freeColliders.empty()) {
        slot = w.freeColliders.back();
        w.freeColliders.pop_back();
    } else {
        slot = static_cast<uint32_t>(w.colliders.size());
        w.colliders.emplace_back();
        w.queryShapes.emplace_back();
    }
    Impl::ColliderRec& c = w.colliders[slot];
    uint32_t gen = c.generation + 1;
    c = Impl::ColliderRec();
    c.generation = gen;
    c.alive = true;
    c.stamp = w.nextStamp++;
    c.serial = w.nextSerial++;
    c.desc = desc;
    c.desc.layer = clampLayer(desc.layer);
    c.desc.ownerPose.rotation = unit(desc.ownerPose.rotation);
    if (auto* b = w.body(desc.body)) {
        c.body = static_cast<int32_t>(desc.body.index);
        b->attached.push_back(slot);
    } else {
        c.desc.body = {};
    }
    w.computeGeometry(c);
    w.markColliderDirty(slot, true);
    return ColliderId{slot, gen};
}

void PhysicsWorld::removeCollider(ColliderId id) {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    if (!c) return;
    w.treesChanged();
    w.wakeTouching(w.liveObjectOf(*c));
    w.removeColliderObject(*c);
    if (c->body >= 0) {
        Impl::BodyRec& b = w.bodies[c->body];
        b.attached.erase(std::remove(b.attached.begin(), b.attached.end(), id.index), b.attached.end());
        // The body's shape refers to this collider's shape: take the body out until it is rebuilt.
        w.removeBodyObject(b);
        w.markBodyDirty(static_cast<uint32_t>(c->body));
    }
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
    return c ? &c->desc : nullptr;
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    if (!c || c->desc.enabled == enabled) return;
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
    int32_t newSlot = nb ? static_cast<int32_t>(bodyId.index) : -1;
    if (newSlot == c->body) return;
    w.wakeTouching(w.liveObjectOf(*c));
    w.removeColliderObject(*c);
    if (c->body >= 0) {
        Impl::BodyRec& ob = w.bodies[c->body];
        c->desc.ownerPose = w.bodyPose(ob);
        ob.attached.erase(std::remove(ob.attached.begin(), ob.attached.end(), id.index), ob.attached.end());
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
    if (!c || c->body >= 0) return;
    PhysicsPose pose{ownerPose.position, unit(ownerPose.rotation)};
    if (pose == c->desc.ownerPose) return;
    c->desc.ownerPose = pose;
    if (c->dirty || !c->inWorld) return;  // placed when rebuilt
    QueryTree::Item before = w.itemOf(id.index);
    c->object->setWorldTransform(ToBt(c->desc.ownerPose) * c->shapeLocal);
    c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
    w.world.updateSingleAabb(c->object.get());
    w.staticBoxesStale = true;
    // Bodies resting on it, or now in its way, must not sleep through the move.
    QueryTree::Item after = w.itemOf(id.index);
    w.wakeNear(Vector3::min(before.min, after.min), Vector3::max(before.max, after.max));
}

void PhysicsWorld::setColliderLocalPose(ColliderId id, const Vector3& localPosition, const Quaternion& localRotation) {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    if (!c) return;
    // Poses recomputed from world transforms wobble in the last bits: only a real change rebuilds.
    Quaternion q = unit(localRotation);
    if ((c->desc.localPosition - localPosition).sqrMagnitude() <= 1e-12f &&
        std::fabs(Quaternion::dot(c->desc.localRotation, q)) >= 1.0f - 1e-7f)
        return;
    c->desc.localPosition = localPosition;
    c->desc.localRotation = q;
    w.computeGeometry(*c);
    w.wakeTouching(w.liveObjectOf(*c));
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
    if (auto* c = impl_->collider(id); c && c->desc.height == height && c->desc.axis == std::clamp(axis, 0, 2)) return;
    impl_->changeShape(id, [&](ColliderDesc& d) {
        d.height = height;
        d.axis = std::clamp(axis, 0, 2);
    });
}
void PhysicsWorld::setMesh(ColliderId id, std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    impl_->changeShape(id, [&](ColliderDesc& d) {
        d.vertices = std::move(vertices);
        d.indices = std::move(indices);
    });
}

void PhysicsWorld::setColliderMaterial(ColliderId id, float friction, float bounciness) {
    auto* c = impl_->collider(id);
    if (!c) return;
    c->desc.friction = friction;
    c->desc.bounciness = bounciness;
    impl_->markColliderDirty(id.index, false);
}

Bounds PhysicsWorld::bounds(ColliderId id) const {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    if (!c || !c->desc.enabled) return Bounds();
    w.flush();
    return w.colliderBounds(*c);
}

Vector3 PhysicsWorld::closestPoint(ColliderId id, const Vector3& p) const {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    if (!c || !c->desc.enabled) return p;
    w.flush();
    return w.colliderClosestPoint(*c, p);
}

// ---- Queries ----------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                uint32_t layerMask, bool includeTriggers) const {
    Impl& w = *impl_;
    bool found = false;
    uint32_t best = 0;
    float bestT = 0.0f;
    btVector3 bestN;
    w.castRay(origin, direction, maxDistance, {layerMask, includeTriggers}, [&](uint32_t ci, float t, const btVector3& n) {
        if (!found || t < bestT || (t == bestT && w.colliders[ci].serial < w.colliders[best].serial)) {
            found = true;
            best = ci;
            bestT = t;
            bestN = n;
        }
        return bestT;
    });
    if (!found) return std::nullopt;
    return w.makeHit(best, bestT, bestN, origin, direction);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, bool includeTriggers) const {
    Impl& w = *impl_;
    struct Found {
        uint32_t ci;
        float t;
        btVector3 n;
    };
    std::vector<Found> hits;
    w.castRay(origin, direction, maxDistance, {layerMask, includeTriggers},
              [&](uint32_t ci, float t, const btVector3& n) {
                  hits.push_back({ci, t, n});
                  return maxDistance;
              });
    std::sort(hits.begin(), hits.end(), [&](const Found& a, const Found& b) {
        if (a.t != b.t) return a.t < b.t;
        return w.colliders[a.ci].serial < w.colliders[b.ci].serial;
    });
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (const Found& f : hits) out.push_back(w.makeHit(f.ci, f.t, f.n, origin, direction));
    return out;
}

std::vector<ColliderId> PhysicsWorld::overlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                    bool includeTriggers) const {
    Impl& w = *impl_;
    btVector3 c = ToBt(center), ext(radius, radius, radius);
    return w.overlap(c - ext, c + ext, {layerMask, includeTriggers},
                     [&](const Impl::ColliderRec& rec) { return w.sphereTouches(rec, c, radius); }, false);
}

std::vector<ColliderId> PhysicsWorld::overlapBox(const Vector3& center, const Vector3& halfExtents,
                                                 const Quaternion& rotation, uint32_t layerMask,
                                                 bool includeTriggers) const {
    Impl& w = *impl_;
    btVector3 half = absVec(ToBt(halfExtents));
    btTransform box(ToBt(rotation.normalized()), ToBt(center));
    const btMatrix3x3& m = box.getBasis();
    btVector3 ext(m[0].absolute().dot(half), m[1].absolute().dot(half), m[2].absolute().dot(half));
    return w.overlap(box.getOrigin() - ext, box.getOrigin() + ext, {layerMask, includeTriggers},
                     [&](const Impl::ColliderRec& rec) { return w.boxTouches(rec, box, half); }, false);
}

bool PhysicsWorld::checkSphere(const Vector3& center, float radius, uint32_t layerMask, bool includeTriggers) const {
    Impl& w = *impl_;
    btVector3 c = ToBt(center), ext(radius, radius, radius);
    return !w.overlap(c - ext, c + ext, {layerMask, includeTriggers},
                      [&](const Impl::ColliderRec& rec) { return w.sphereTouches(rec, c, radius); }, true)
                .empty();
}

// ---- Events -----------------------------------------------------------------------------------

const std::vector<ContactEvent>& PhysicsWorld::contactEvents() const { return impl_->contactEvents; }

std::span<const ContactPoint> PhysicsWorld::contactPoints(const ContactEvent& event) const {
    const auto& pts = impl_->contactPoints;
    if (event.firstPoint >= pts.size()) return {};
    size_t n = std::min<size_t>(event.pointCount, pts.size() - event.firstPoint);
    return std::span<const ContactPoint>(pts.data() + event.firstPoint, n);
}

const std::vector<ContactPoint>& PhysicsWorld::contactPoints() const { return impl_->contactPoints; }

const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const { return impl_->triggerEvents; }

}  // namespace bf
