#pragma once
// The private side of PhysicsWorld, shared by the files that implement it and included by no
// other: PhysicsWorld.cpp (the world, its layers and the step), PhysicsBodies.cpp,
// PhysicsColliders.cpp, PhysicsContacts.cpp (contact and trigger events) and PhysicsQueries.cpp
// (query trees, rays and overlaps). The small lookups every file uses stay inline here; the
// members declared inline are used only by the file that defines them, and inline leaves the
// compiler as free to fold them into their callers there as when the world was one file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/QueryTree.h"

namespace bf {

namespace physics_internal {

// What the user indices of a Bullet collision object hold:
//   userIndex  = slot of the body or collider record it stands for
//   userIndex2 = kFlag* bits below
//   userIndex3 = owner body slot + 1 (0 for a static collider)
inline constexpr int kFlagTrigger = 1 << 0;   // a trigger volume
inline constexpr int kFlagHasBody = 1 << 1;   // belongs to a body (kinematic, dynamic or marked static)
inline constexpr int kFlagDynamic = 1 << 2;   // a dynamic body
inline constexpr int kFlagBodyObject = 1 << 8;  // the body's own rigid body (userIndex is a body slot)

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

inline int clampLayer(int layer) { return std::clamp(layer, 0, LayerMask::Count - 1); }

// The rotation made unit length, left untouched when it already is (so poses pass through exactly).
inline Quaternion unit(const Quaternion& q) {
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

}  // namespace physics_internal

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
    physics_internal::SolveHookWorld world{&dispatcher, &broadphase, &solver, &config};
    physics_internal::PairFilter filter;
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

    Impl();
    ~Impl();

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
        return fromBt(b.rb->getWorldTransform() * b.comInv);
    }

    btTransform colliderWorld(const ColliderRec& c) const {
        if (c.role == Role::Solid) {
            const btTransform& body = bodies[c.body].rb->getWorldTransform();
            return c.childIdentity ? body : body * c.childXf;
        }
        if (c.object) return c.object->getWorldTransform();
        return toBt(c.desc.ownerPose) * c.shapeLocal;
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
    void wakeTouching(const btCollisionObject* obj);

    const btCollisionObject* liveObjectOf(const ColliderRec& c) const {
        if (c.role == Role::Solid) {
            const BodyRec& b = bodies[c.body];
            return b.inWorld ? b.rb.get() : nullptr;
        }
        return c.inWorld ? c.object.get() : nullptr;
    }

    // ---- geometry -------------------------------------------------------------------------

    // Recomputes the placed geometry of a collider from its description.
    inline void computeGeometry(ColliderRec& c);
    inline void syncQuery(const ColliderRec& c);

    // Changes a collider's shape settings and rebuilds its shape at the next flush.
    template <class Fn>
    inline void changeShape(ColliderId id, Fn&& fn);
    float inscribedRadius(const ColliderRec& c) const;
    float volume(const ColliderRec& c) const;
    void buildShape(ColliderRec& c);

    // ---- rebuilds -------------------------------------------------------------------------

    void removeColliderObject(ColliderRec& c);
    void removeBodyObject(BodyRec& b);
    void addColliderObject(uint32_t slot, const btTransform& xf);
    void rebuildBody(uint32_t slot);
    inline void applyMass(BodyRec& b);
    void applyGravityFlag(BodyRec& b);
    void applyDamping(BodyRec& b);
    inline void applyFactors(BodyRec& b, bool clampVelocity);
    inline void applyCcd(BodyRec& b);

    static void setMember(std::vector<uint32_t>& list, uint32_t slot, bool member) {
        auto it = std::find(list.begin(), list.end(), slot);
        if (member && it == list.end()) list.push_back(slot);
        if (!member && it != list.end()) list.erase(it);
    }

    inline void updateListMembership(uint32_t slot);
    void refreshStaticCollider(uint32_t slot);

    // Applies every pending change to Bullet's objects.
    void flush() {
        if (!dirtyQueue.empty()) flushChanges();
    }
    void flushChanges();

    // ---- followers and moves --------------------------------------------------------------

    void placeFollowers(BodyRec& b);
    void teleport(BodyRec& b, const PhysicsPose& pose, bool resetInterpolation);
    inline void applyPendingMoves();

    // The carrier of a body, when it carries: alive, kinematic, not marked static.
    inline BodyRec* activeCarrier(const BodyRec& b);

    // A body carried by a kinematic body whose move this step carries its riders goes with it,
    // before anything touches.
    inline void carry();

    // For the solve only, a carried body moves with its carrier as well as by its own velocity,
    // so contacts and friction with the carrier see it at rest relative to the carrier (and
    // others see its true motion); the carrier's part is taken off before the body is moved,
    // because the carrying itself moves it.
    inline void shiftCarried(float sign);
    inline void setDampingStep(float dt);
    inline void stepWorld(float dt);

    // ---- events ---------------------------------------------------------------------------

    // The collider a manifold point belongs to on one side (or -1 when unknown).
    inline int64_t colliderOfPoint(const btCollisionObject* o, int childIndex) const;
    inline void addTouch(int64_t c0, int64_t c1, int manifold, int point, const btPersistentManifold* m);
    inline bool pairAwake(const ColliderRec& a, const ColliderRec& b) const;
    inline void appendPoints(const Touch& t);
    inline void emitTrigger(const PairState& s, TriggerPhase phase);
    inline ContactEvent contactEvent(const PairState& s, ContactPhase phase) const;
    inline void emitEnd(const PairState& s);
    void collectEvents();

    // ---- queries --------------------------------------------------------------------------

    struct QueryFilter {
        uint32_t mask;
        bool triggers;
        bool accepts(const ColliderRec& c) const {
            return (mask & LayerMask::of(physics_internal::clampLayer(c.desc.layer))) != 0 &&
                   (triggers || !c.desc.isTrigger);
        }
    };

    // Ray against one collider whose shape frame is xf; distance and world normal on a hit.
    inline bool rayShape(uint32_t ci, const btTransform& xf, const btVector3& origin, const btVector3& dir,
                         float maxDist, float& t, btVector3& normal) const;

    void treesChanged() { staticTreeBuilt = bodyTreeBuilt = false; }

    // Wakes the sleeping dynamic bodies with a collider in or next to a world box.
    void wakeNear(const Vector3& mn, const Vector3& mx);

    // A box holding the collider's shape as placed (the exact one but for meshes).
    QueryTree::Item itemOf(uint32_t ci) const;
    inline void buildTree(QueryTree& tree, bool onBodies);
    inline void refitTree(QueryTree& tree);

    // A collider whose pose or size is not finite (or absurdly far) is left out of queries: said once.
    inline void reportLeftOut(const QueryTree& tree);

    // Brings the query trees up to date with the world.
    inline void ensureTrees();
    inline void ensureBodyTree();

    // Casts a ray through the query trees, nearest nodes first. onHit(slot, distance, normal)
    // returns the distance beyond which nothing more is wanted, so a nearest-hit query stops early.
    template <class OnHit>
    inline void castRay(const Vector3& originIn, const Vector3& directionIn, float maxDistance, QueryFilter qf,
                        OnHit&& onHit);
    inline RaycastHit makeHit(uint32_t ci, float t, const btVector3& normal, const Vector3& origin,
                              const Vector3& dir) const;
    template <class Test>
    inline std::vector<ColliderId> overlap(const btVector3& aabbMin, const btVector3& aabbMax, QueryFilter qf,
                                           Test&& test, bool firstOnly);

    // Calls fn on every triangle of a mesh collider (in the mesh's local space) that may touch the box.
    inline void forTriangles(const ColliderRec& c, const btVector3& localMin, const btVector3& localMax,
                             std::function<void(const btVector3*)> fn) const;
    inline bool sphereTouches(const ColliderRec& c, const btVector3& centre, float r) const;
    inline bool boxTouches(const ColliderRec& c, const btTransform& box, const btVector3& half) const;
    Bounds colliderBounds(const ColliderRec& c) const;
    inline Vector3 colliderClosestPoint(const ColliderRec& c, const Vector3& pIn) const;
};

}  // namespace bf
