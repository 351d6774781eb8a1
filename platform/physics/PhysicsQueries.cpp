// Queries: the trees of static colliders and of colliders on bodies, ray casts, overlap tests,
// and a collider's bounds and closest point.
#include "platform/physics/PhysicsWorldImpl.h"

#include <cmath>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/engine/Log.h"
#include "platform/physics/ShapeGeometry.h"

namespace bf {

using namespace physics_internal;

namespace {

// Mesh rays need a finite end point: an infinite length times a zero direction component would
// give NaN.
constexpr float kRayFar = 1e6f;

btVector3 absVec(const btVector3& v) { return btVector3(std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())); }

// Keeps the nearest front-facing triangle along a mesh ray. Real fractions lie between 0 and 1, so
// the starting value of 2 means that nothing was hit.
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
        // Bullet takes the returned value as its new hit fraction, so triangles farther along the
        // ray are passed over from here on.
        return fraction;
    }
};

// Hands Bullet's triangles on to a std::function. The function is borrowed, not owned, and has to
// outlive the walk; forTriangles sees to that.
struct TriangleVisitor : btTriangleCallback {
    std::function<void(const btVector3*)>* fn;
    void processTriangle(btVector3* tri, int, int) override { (*fn)(tri); }
};

}  // namespace

// Ray against one collider whose shape frame is xf; distance and world normal on a hit.
inline bool PhysicsWorld::Impl::rayShape(uint32_t ci, const btTransform& xf, const btVector3& origin,
                                         const btVector3& dir, float maxDist, float& t, btVector3& normal) const {
    const QueryShape& q = queryShapes[ci];
    const btMatrix3x3& basis = xf.getBasis();
    // The ray is moved into the shape's frame, so the shape tests can work around the origin. The
    // transform has no scale, so a distance found there is also the world distance.
    btVector3 lo = xf.invXform(origin);
    btVector3 ld(basis.tdotx(dir), basis.tdoty(dir), basis.tdotz(dir));
    Vector3 n;
    bool hit = false;
    switch (static_cast<ColliderShape>(q.shape)) {
        case ColliderShape::Box: hit = ShapeGeometry::rayBox(fromBt(lo), fromBt(ld), fromBt(q.half), maxDist, t, n); break;
        case ColliderShape::Sphere: hit = ShapeGeometry::raySphere(fromBt(lo), fromBt(ld), q.radius, maxDist, t, n); break;
        case ColliderShape::Capsule:
            hit = ShapeGeometry::rayCapsule(fromBt(lo), fromBt(ld), q.radius, q.halfSegment, q.axis, maxDist, t, n);
            break;
        case ColliderShape::Mesh: {
            const ColliderRec& c = colliders[ci];
            if (c.tris.empty()) return false;
            // The callback reports a fraction of this length, not a distance: with len 50 and a
            // fraction of 0.2, t becomes 10.
            float len = std::min(maxDist, kRayFar);
            btVector3 to = lo + ld * len;
            MeshRayCallback cb(lo, to);
            static_cast<btBvhTriangleMeshShape*>(c.shape.get())->performRaycast(&cb, lo, to);
            if (cb.bestFraction > 1.0f) return false;
            t = cb.bestFraction * len;
            n = fromBt(cb.bestNormal.normalized());
            hit = true;
            break;
        }
    }
    if (!hit) return false;
    // Only the rotation applies to a normal; the position of the shape must not be added.
    normal = basis * toBt(n);
    return true;
}

// Wakes the sleeping dynamic bodies with a collider in or next to a world box.
void PhysicsWorld::Impl::wakeNear(const Vector3& mn, const Vector3& mx) {
    // The body tree is enough here, since colliders without a body have nothing to wake.
    ensureBodyTree();
    // The margin reaches bodies that rest beside the box with a small gap, such as one lying on a
    // collider that is about to change.
    Vector3 pad{0.05f, 0.05f, 0.05f};
    bodyTree.overlap(mn - pad, mx + pad, [&](uint32_t ci) {
        const ColliderRec& c = colliders[ci];
        if (c.body < 0) return;
        BodyRec& b = bodies[c.body];
        // Bodies in other activation states are left alone, so an awake body does not have its
        // sleep countdown restarted.
        if (isDynamic(b) && b.rb->getActivationState() == ISLAND_SLEEPING) b.rb->activate(true);
    });
}

// A box holding the collider's shape as placed (the exact one but for meshes).
QueryTree::Item PhysicsWorld::Impl::itemOf(uint32_t ci) const {
    const ColliderRec& c = colliders[ci];
    QueryTree::Item it;
    it.id = ci;
    // A mesh takes the box around its turned local box rather than visiting each vertex as
    // colliderBounds does. That may be larger than needed, which costs a few extra tests but loses
    // no hits.
    if (c.desc.shape == ColliderShape::Mesh) {
        btTransform xf = colliderWorld(c);
        btVector3 centre = xf * ((c.meshMin + c.meshMax) * 0.5f);
        btVector3 half = (c.meshMax - c.meshMin) * 0.5f;
        const btMatrix3x3& m = xf.getBasis();
        // Each row of absolute rotation values dotted with the half size gives the reach along one
        // world axis. Half sizes of 1 turned by 45 degrees about y reach about 1.414 along x and
        // z, and 1 along y.
        btVector3 ext(m[0].absolute().dot(half), m[1].absolute().dot(half), m[2].absolute().dot(half));
        it.min = fromBt(centre - ext);
        it.max = fromBt(centre + ext);
    } else {
        Bounds b = colliderBounds(c);
        it.min = b.min();
        it.max = b.max();
    }
    return it;
}

// Fills one tree from scratch: static colliders when onBodies is false, solids and followers when
// it is true. Dead or disabled colliders, and those in another role, go into neither.
inline void PhysicsWorld::Impl::buildTree(QueryTree& tree, bool onBodies) {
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

// Renews the boxes but keeps the set of colliders, so it suits movement only. When a collider
// joins or leaves, the tree has to be built again.
inline void PhysicsWorld::Impl::refitTree(QueryTree& tree) {
    for (QueryTree::Item& it : tree.items()) it = itemOf(it.id);
    tree.refit();
    reportLeftOut(tree);
}

// A collider whose pose or size is not finite (or absurdly far) is left out of queries: said once.
inline void PhysicsWorld::Impl::reportLeftOut(const QueryTree& tree) {
    if (!tree.hasExcluded()) return;
    for (uint32_t ci : tree.excluded()) {
        const ColliderRec& c = colliders[ci];
        // The key carries the collider's serial, so each one left out gets its own warning,
        // however often the trees are rebuilt or refitted.
        Log::once(this, "left out of queries " + std::to_string(c.serial), LogLevel::Warning,
                  "Physics: a collider (user data " + std::to_string(c.desc.userData) +
                      ") has a position or size that is not finite or lies far beyond any scene; ray casts and overlap tests leave it out");
    }
}

// Brings the query trees up to date with the world.
inline void PhysicsWorld::Impl::ensureTrees() {
    flush();
    ensureBodyTree();
    // An unbuilt tree is built in full, a built one with stale boxes is only refitted, and a
    // current one is left as it is. A fresh build clears the stale flag too, because it has just
    // computed the boxes.
    if (!staticTreeBuilt) {
        buildTree(staticTree, false);
        staticTreeBuilt = true;
        staticBoxesStale = false;
    } else if (staticBoxesStale) {
        refitTree(staticTree);
        staticBoxesStale = false;
    }
}

// Kept apart from ensureTrees so that wakeNear can use the body tree without also updating the
// static one.
inline void PhysicsWorld::Impl::ensureBodyTree() {
    flush();
    if (!bodyTreeBuilt) {
        buildTree(bodyTree, true);
        bodyTreeBuilt = true;
        bodyBoxesStale = false;
        // The cost right after a build is the yardstick by which later refits are judged.
        bodyTreeBuiltCost = bodyTree.cost();
    } else if (bodyBoxesStale) {
        refitTree(bodyTree);
        bodyBoxesStale = false;
        // Bodies that moved far apart make the tree loose: build it again.
        if (bodyTree.cost() > 2.0f * bodyTreeBuiltCost + 1.0f) {
            // With a built cost of 10 this happens above 21. The added 1 keeps a tree with a cost
            // near zero from being rebuilt at the slightest growth. The yardstick is then set
            // again from the new tree.
            buildTree(bodyTree, true);
            bodyTreeBuiltCost = bodyTree.cost();
        }
    }
}

// Casts a ray through the query trees, nearest nodes first. onHit(slot, distance, normal)
// returns the distance beyond which nothing more is wanted, so a nearest-hit query stops early.
template <class OnHit>
inline void PhysicsWorld::Impl::castRay(const Vector3& originIn, const Vector3& directionIn, float maxDistance,
                                        QueryFilter qf, OnHit&& onHit) {
    ensureTrees();
    // With a unit direction, distances along the ray are world lengths whatever length the caller
    // passed.
    Vector3 d = directionIn.normalized();
    // A zero direction gives no hits. The negated comparison also turns away a NaN distance, which
    // a plain test for less than zero would let through.
    if (d.sqrMagnitude() == 0.0f || !(maxDistance >= 0.0f)) return;
    const btVector3 origin = toBt(originIn), dir = toBt(d);
    float limit = maxDistance;
    auto leaf = [&](uint32_t ci, float& lim) {
        const QueryShape& q = queryShapes[ci];
        // Layer and trigger flags are checked on the compact query record first, so rejected
        // colliders cost no geometry test.
        if ((qf.mask & q.layerBit) == 0 || (q.trigger && !qf.triggers)) return;
        const btTransform& oxf = q.object->getWorldTransform();
        float th;
        btVector3 n;
        // The shape's pose is the object's current transform, times the child's offset when it has
        // one; childIdentity saves that multiplication.
        bool hit = q.childIdentity ? rayShape(ci, oxf, origin, dir, lim, th, n)
                                   : rayShape(ci, oxf * colliders[ci].childXf, origin, dir, lim, th, n);
        // The callback decides how far the search still goes: raycast returns its best distance so
        // far, raycastAll the full one.
        if (hit) lim = onHit(ci, th, n);
    };
    staticTree.raycast(originIn, d, limit, leaf);
    bodyTree.raycast(originIn, d, limit, leaf);
}

inline RaycastHit PhysicsWorld::Impl::makeHit(uint32_t ci, float t, const btVector3& normal, const Vector3& origin,
                                              const Vector3& dir) const {
    const ColliderRec& c = colliders[ci];
    RaycastHit h;
    h.distance = t;
    // The callers pass the direction as they got it, while t was measured along the unit
    // direction, so it is normalised again. For direction (0, 0, 2) and t 5, the point lies 5
    // units away, not 10.
    h.point = origin + dir.normalized() * t;
    h.normal = fromBt(normal);
    h.collider = colliderIdOf(ci);
    h.body = bodyIdOf(c.body);
    h.colliderUserData = c.desc.userData;
    // A collider without a body reports 0 as the body's user data.
    h.bodyUserData = c.body >= 0 ? bodies[c.body].desc.userData : 0;
    return h;
}

// Collects the colliders whose boxes meet the given world box and which then pass the filter and
// the exact test. The box has to enclose the whole query shape, or colliders near its edge would
// be missed.
template <class Test>
inline std::vector<ColliderId> PhysicsWorld::Impl::overlap(const btVector3& aabbMin, const btVector3& aabbMax,
                                                           QueryFilter qf, Test&& test, bool firstOnly) {
    ensureTrees();
    std::vector<uint32_t> found;
    auto visit = [&](uint32_t ci) {
        // The visitor has no way to end the tree walk, so after the first find it skips the
        // remaining candidates cheaply.
        if (firstOnly && !found.empty()) return;
        const ColliderRec& c = colliders[ci];
        if (qf.accepts(c) && test(c)) found.push_back(ci);
    };
    Vector3 mn = fromBt(aabbMin), mx = fromBt(aabbMax);
    staticTree.overlap(mn, mx, visit);
    bodyTree.overlap(mn, mx, visit);
    // Sorting by serial makes the result independent of how the trees are laid out. With
    // firstOnly, the one collider found does depend on the layout, so only whether the list is
    // empty is meaningful.
    std::sort(found.begin(), found.end(),
              [&](uint32_t x, uint32_t y) { return colliders[x].serial < colliders[y].serial; });
    std::vector<ColliderId> out;
    out.reserve(found.size());
    for (uint32_t ci : found) out.push_back(colliderIdOf(ci));
    return out;
}

// Calls fn on every triangle of a mesh collider (in the mesh's local space) that may touch the box.
inline void PhysicsWorld::Impl::forTriangles(const ColliderRec& c, const btVector3& localMin, const btVector3& localMax,
                                             std::function<void(const btVector3*)> fn) const {
    if (c.tris.empty()) return;
    TriangleVisitor v;
    // Points at the by-value parameter, which lives until processAllTriangles has returned.
    v.fn = &fn;
    static_cast<const btConcaveShape*>(c.shape.get())->processAllTriangles(&v, localMin, localMax);
}

// Exact sphere test, done in the collider's frame. Squared distances avoid a square root, and
// shapes that just touch count as overlapping.
inline bool PhysicsWorld::Impl::sphereTouches(const ColliderRec& c, const btVector3& centre, float r) const {
    btTransform xf = colliderWorld(c);
    btVector3 lc = xf.invXform(centre);
    Vector3 p = fromBt(lc);
    switch (c.desc.shape) {
        case ColliderShape::Box: {
            Vector3 q = ShapeGeometry::closestPointInBox(p, fromBt(c.half));
            return (p - q).sqrMagnitude() <= r * r;
        }
        // Two spheres meet when their centres are no farther apart than both radii together: radii
        // 1 and 0.5 meet up to a distance of 1.5.
        case ColliderShape::Sphere: return p.sqrMagnitude() <= (r + c.radius) * (r + c.radius);
        // A capsule is a segment thickened by its radius, so the test is the distance from the
        // sphere's centre to that segment against the summed radii.
        case ColliderShape::Capsule: {
            Vector3 a, b;
            a[c.axis] = -c.halfSegment;
            b[c.axis] = c.halfSegment;
            Vector3 q = ShapeGeometry::closestPointOnSegment(p, a, b);
            return (p - q).sqrMagnitude() <= (r + c.radius) * (r + c.radius);
        }
        // Only the surface counts: a sphere lying wholly inside a closed mesh, away from its
        // triangles, does not touch it.
        case ColliderShape::Mesh: {
            bool hit = false;
            btVector3 ext(r, r, r);
            forTriangles(c, lc - ext, lc + ext, [&](const btVector3* t) {
                // The triangle walk goes on after a hit, so later triangles are skipped here; they
                // must not overwrite the result.
                if (hit) return;
                Vector3 q = ShapeGeometry::closestPointOnTriangle(p, fromBt(t[0]), fromBt(t[1]), fromBt(t[2]));
                hit = (p - q).sqrMagnitude() <= r * r;
            });
            return hit;
        }
    }
    return false;
}

inline bool PhysicsWorld::Impl::boxTouches(const ColliderRec& c, const btTransform& box, const btVector3& half) const {
    btTransform xf = colliderWorld(c);
    switch (c.desc.shape) {
        case ColliderShape::Box: {
            btTransform rel = xf.inverse() * box;  // query box in the collider's frame
            Vector3 axes[3];
            for (int k = 0; k < 3; ++k) axes[k] = fromBt(rel.getBasis().getColumn(k));
            return ShapeGeometry::boxBoxOverlap(fromBt(c.half), fromBt(rel.getOrigin()), axes, fromBt(half));
        }
        case ColliderShape::Sphere: {
            // The roles are swapped: the sphere's centre goes into the query box's frame, where
            // the nearest point of the box is a simple clamp.
            Vector3 p = fromBt(box.invXform(xf.getOrigin()));
            Vector3 q = ShapeGeometry::closestPointInBox(p, fromBt(half));
            return (p - q).sqrMagnitude() <= c.radius * c.radius;
        }
        case ColliderShape::Capsule: {
            // Both ends are zeroed explicitly because a default btVector3 holds no defined values,
            // and only one component is set below.
            btVector3 a(0, 0, 0), b(0, 0, 0);
            a[c.axis] = -c.halfSegment;
            b[c.axis] = c.halfSegment;
            Vector3 la = fromBt(box.invXform(xf * a)), lb = fromBt(box.invXform(xf * b));
            return ShapeGeometry::segmentBoxDistanceSq(la, lb, fromBt(half)) <= c.radius * c.radius;
        }
        case ColliderShape::Mesh: {
            btTransform rel = xf.inverse() * box;  // query box in the mesh's frame
            // The box's extent in the mesh's frame, summed from its three turned axes, serves to
            // pick candidate triangles. It is larger than the box itself when turned, so each
            // candidate still needs the exact test.
            btVector3 ext = absVec(rel.getBasis().getColumn(0)) * half.x() +
                            absVec(rel.getBasis().getColumn(1)) * half.y() +
                            absVec(rel.getBasis().getColumn(2)) * half.z();
            // Brings each candidate triangle into the query box's frame, where the box is centred
            // and aligned with the axes.
            btTransform toBox = rel.inverse();
            bool hit = false;
            forTriangles(c, rel.getOrigin() - ext, rel.getOrigin() + ext, [&](const btVector3* t) {
                if (hit) return;
                hit = ShapeGeometry::boxTriangleOverlap(fromBt(half), fromBt(toBox * t[0]), fromBt(toBox * t[1]),
                                                        fromBt(toBox * t[2]));
            });
            return hit;
        }
    }
    return false;
}

Bounds PhysicsWorld::Impl::colliderBounds(const ColliderRec& c) const {
    btTransform xf = colliderWorld(c);
    const btMatrix3x3& m = xf.getBasis();
    btVector3 centre = xf.getOrigin();
    switch (c.desc.shape) {
        case ColliderShape::Box: {
            btVector3 ext(m[0].absolute().dot(c.half), m[1].absolute().dot(c.half), m[2].absolute().dot(c.half));
            // Bounds takes a full size, not a half size, hence the doubling here and in the other
            // cases.
            return Bounds(fromBt(centre), fromBt(ext * 2.0f));
        }
        case ColliderShape::Sphere: return Bounds(fromBt(centre), Vector3::one() * (2.0f * c.radius));
        case ColliderShape::Capsule: {
            // The turned half segment gives the reach of the end centres, and the radius is added
            // on each axis. An upright capsule with radius 0.5 and half segment 1 gets extents
            // (0.5, 1.5, 0.5) and a size of (1, 3, 1).
            btVector3 axis = m.getColumn(c.axis) * c.halfSegment;
            btVector3 ext = absVec(axis) + btVector3(c.radius, c.radius, c.radius);
            return Bounds(fromBt(centre), fromBt(ext * 2.0f));
        }
        case ColliderShape::Mesh: {
            // Without triangles the inverted start values below would never be replaced, so an
            // empty mesh gives a box of zero size at its position.
            if (c.tris.empty()) return Bounds(fromBt(centre), Vector3::zero());
            btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
            // Going through the triangle indices leaves out vertices that no triangle uses; shared
            // vertices are simply transformed more than once.
            for (uint32_t vi : c.tris) {
                btVector3 w = xf * c.verts[vi];
                mn.setMin(w);
                mx.setMax(w);
            }
            return Bounds::fromMinMax(fromBt(mn), fromBt(mx));
        }
    }
    return Bounds();
}

inline Vector3 PhysicsWorld::Impl::colliderClosestPoint(const ColliderRec& c, const Vector3& pIn) const {
    btTransform xf = colliderWorld(c);
    Vector3 p = fromBt(xf.invXform(toBt(pIn)));
    // Starting from the point itself means that a point inside a sphere, or any point against an
    // empty mesh, comes back as its own closest point.
    Vector3 q = p;
    switch (c.desc.shape) {
        case ColliderShape::Box: q = ShapeGeometry::closestPointInBox(p, fromBt(c.half)); break;
        case ColliderShape::Sphere: {
            float len = p.magnitude();
            // Only points outside are pulled to the surface, which also keeps the division away
            // from a zero length. At distance 4 from a sphere of radius 1, p is scaled by 0.25.
            if (len > c.radius) q = p * (c.radius / len);
            break;
        }
        case ColliderShape::Capsule: q = ShapeGeometry::closestPointInCapsule(p, c.radius, c.halfSegment, c.axis); break;
        case ColliderShape::Mesh: {
            float best = Mathf::Infinity;
            // Tries every triangle without using the mesh's tree, so the cost grows with the
            // triangle count. The i + 2 bound ignores an incomplete last triple.
            for (size_t i = 0; i + 2 < c.tris.size(); i += 3) {
                Vector3 r = ShapeGeometry::closestPointOnTriangle(p, fromBt(c.verts[c.tris[i]]), fromBt(c.verts[c.tris[i + 1]]),
                                                                  fromBt(c.verts[c.tris[i + 2]]));
                float d = (r - p).sqrMagnitude();
                if (d < best) {
                    best = d;
                    q = r;
                }
            }
            break;
        }
    }
    // Returning the input itself spares it the rounding of a trip into the local frame and back,
    // so callers can compare for equality to see that the point did not move.
    if (q == p) return pIn;
    return fromBt(xf * toBt(q));
}

Bounds PhysicsWorld::bounds(ColliderId id) const {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    // An unknown id and a disabled collider both give default bounds, so the caller cannot tell
    // the two apart.
    if (!c || !c->desc.enabled) return Bounds();
    w.flush();
    return w.colliderBounds(*c);
}

Vector3 PhysicsWorld::closestPoint(ColliderId id, const Vector3& p) const {
    Impl& w = *impl_;
    auto* c = w.collider(id);
    // For an unknown or disabled collider the point comes back unchanged, just as it does for a
    // point inside a solid shape.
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
        // Equal distances go to the lower serial, so the winner does not depend on the order in
        // which the trees are walked.
        if (!found || t < bestT || (t == bestT && w.colliders[ci].serial < w.colliders[best].serial)) {
            found = true;
            best = ci;
            bestT = t;
            bestN = n;
        }
        // Shortens the search: after a hit at 8 and then one at 5, nothing beyond 5 is wanted.
        return bestT;
    });
    if (!found) return std::nullopt;
    return w.makeHit(best, bestT, bestN, origin, direction);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 uint32_t layerMask, bool includeTriggers) const {
    Impl& w = *impl_;
    // A light record for sorting; the full RaycastHit is made only once the order is settled.
    struct Found {
        uint32_t ci;
        float t;
        btVector3 n;
    };
    std::vector<Found> hits;
    w.castRay(origin, direction, maxDistance, {layerMask, includeTriggers},
              [&](uint32_t ci, float t, const btVector3& n) {
                  hits.push_back({ci, t, n});
                  // The limit stays at the full length, so a near hit does not hide the colliders
                  // behind it.
                  return maxDistance;
              });
    std::sort(hits.begin(), hits.end(), [&](const Found& a, const Found& b) {
        // Nearest first, with the serial deciding between equal distances so that the order is
        // repeatable.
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
    // The cube around the sphere only finds candidates; one near a corner may still fail
    // sphereTouches.
    btVector3 c = toBt(center), ext(radius, radius, radius);
    return w.overlap(c - ext, c + ext, {layerMask, includeTriggers},
                     [&](const Impl::ColliderRec& rec) { return w.sphereTouches(rec, c, radius); }, false);
}

std::vector<ColliderId> PhysicsWorld::overlapBox(const Vector3& center, const Vector3& halfExtents,
                                                 const Quaternion& rotation, uint32_t layerMask,
                                                 bool includeTriggers) const {
    Impl& w = *impl_;
    // Negative half extents are read as their size: (-1, 2, 1) works like (1, 2, 1).
    btVector3 half = absVec(toBt(halfExtents));
    btTransform box(toBt(rotation.normalized()), toBt(center));
    const btMatrix3x3& m = box.getBasis();
    // The world box around the turned query box, used for the tree search only; boxTouches then
    // tests against the turned box itself.
    btVector3 ext(m[0].absolute().dot(half), m[1].absolute().dot(half), m[2].absolute().dot(half));
    return w.overlap(box.getOrigin() - ext, box.getOrigin() + ext, {layerMask, includeTriggers},
                     [&](const Impl::ColliderRec& rec) { return w.boxTouches(rec, box, half); }, false);
}

// The same test as overlapSphere, but it stops testing after the first collider found, since only
// a yes or no is needed.
bool PhysicsWorld::checkSphere(const Vector3& center, float radius, uint32_t layerMask, bool includeTriggers) const {
    Impl& w = *impl_;
    btVector3 c = toBt(center), ext(radius, radius, radius);
    return !w.overlap(c - ext, c + ext, {layerMask, includeTriggers},
                      [&](const Impl::ColliderRec& rec) { return w.sphereTouches(rec, c, radius); }, true)
                .empty();
}

}  // namespace bf
