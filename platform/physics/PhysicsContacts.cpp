// Contact and trigger events: each step's manifolds become begin/stay/end contacts with their
// points and enter/exit triggers, in a fixed order of collider pairs.
#include "platform/physics/PhysicsWorldImpl.h"

namespace bf {

using namespace physics_internal;

// Wakes every dynamic body that has a contact manifold with obj.
void PhysicsWorld::Impl::wakeTouching(const btCollisionObject* obj) {
    if (!obj) return;
    // Any manifold between the two counts, even one that holds no points at the moment, so a body
    // that is merely close to obj is woken as well.
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (m->getBody0() == obj) other = m->getBody1();
        else if (m->getBody1() == obj) other = m->getBody0();
        if (!other) continue;
        // upcast gives null for an object that is not a rigid body. Static and kinematic bodies
        // are skipped, and activate(true) also restarts the body's countdown to sleep.
        if (auto* rb = const_cast<btRigidBody*>(btRigidBody::upcast(other)); rb && !rb->isStaticOrKinematicObject())
            rb->activate(true);
    }
}

// The collider a manifold point belongs to on one side (or -1 when unknown).
inline int64_t PhysicsWorld::Impl::colliderOfPoint(const btCollisionObject* o, int childIndex) const {
    // The user index has two meanings: a slot in bodies when kFlagBodyObject is set, otherwise a
    // slot in colliders.
    int slot = o->getUserIndex();
    if (o->getUserIndex2() & kFlagBodyObject) {
        const BodyRec& b = bodies[slot];
        if (b.solids.empty()) return -1;
        // With a single solid the child index is not looked at, so the 0 that collectEvents passes
        // for a whole manifold is good enough here.
        if (b.solids.size() == 1) return b.solids[0];
        // With several solids the index picks one directly, so the order of b.solids has to match
        // the child order of the body's shape. An index outside the list gives -1, which addTouch
        // drops.
        if (childIndex < 0 || childIndex >= static_cast<int>(b.solids.size())) return -1;
        return b.solids[childIndex];
    }
    return slot;
}

// Records one touch between two collider slots for collectEvents to sort and merge. A point of -1
// stands for the whole manifold; 0 or more stands for that single point.
inline void PhysicsWorld::Impl::addTouch(int64_t c0, int64_t c1, int manifold, int point,
                                         const btPersistentManifold* m) {
    if (c0 < 0 || c1 < 0 || c0 == c1) return;
    const ColliderRec& r0 = colliders[c0];
    const ColliderRec& r1 = colliders[c1];
    // Manifolds also keep points whose surfaces are still slightly apart, with a positive
    // distance. For a whole manifold one point at or below zero is enough: distances 0.01 and
    // -0.002 count as an overlap, 0.01 and 0.003 do not.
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
    // The lower stamp becomes side a, whichever body the manifold lists first, so a pair has the
    // same key in each step. With stamps 9 for c0 and 4 for c1, the key is (4, 9), ca is c1 and
    // aIsBody0 is false.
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

// Lets collectEvents leave out Stay events for pairs at rest. One active body that is not marked
// static is enough; colliders without a body add nothing.
inline bool PhysicsWorld::Impl::pairAwake(const ColliderRec& a, const ColliderRec& b) const {
    for (const ColliderRec* c : {&a, &b}) {
        if (c->body < 0) continue;
        const BodyRec& br = bodies[c->body];
        if (!br.desc.isStatic && br.rb && br.rb->isActive()) return true;
    }
    return false;
}

inline void PhysicsWorld::Impl::appendPoints(const Touch& t) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(t.manifold);
    // Turns the touch into a half-open range: point 2 gives [2, 3), and -1 gives every point of
    // the manifold.
    int first = t.point >= 0 ? t.point : 0;
    int last = t.point >= 0 ? t.point + 1 : m->getNumContacts();
    for (int i = first; i < last; ++i) {
        const btManifoldPoint& p = m->getContactPoint(i);
        ContactPoint cp;
        // The two surfaces have a point each, apart by the separation, so the middle between them
        // is reported.
        cp.point = fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from body 1 towards body 0. Flipping it when a is body 0 makes
        // the reported normal run from a to b in both cases.
        cp.normal = fromBt(t.aIsBody0 ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
        cp.separation = p.getDistance();
        contactPoints.push_back(cp);
    }
}

// The trigger of the pair is the side marked as one (the first, when both are).
inline void PhysicsWorld::Impl::emitTrigger(const PairState& s, TriggerPhase phase) {
    // Everything comes from the stored PairState and no collider is looked up, so an Exit can
    // still be told after the collider has gone.
    TriggerEvent e;
    e.phase = phase;
    const bool aTrig = s.aIsTrigger;
    e.trigger = aTrig ? s.a : s.b;
    e.other = aTrig ? s.b : s.a;
    e.triggerBody = aTrig ? s.bodyA : s.bodyB;
    e.otherBody = aTrig ? s.bodyB : s.bodyA;
    e.triggerUserData = aTrig ? s.userA : s.userB;
    e.otherUserData = aTrig ? s.userB : s.userA;
    // True only when both sides are triggers: if a is not one, this reads a's own flag, which is
    // false.
    e.otherIsTrigger = aTrig ? s.bIsTrigger : s.aIsTrigger;
    triggerEvents.push_back(e);
}

// A contact event of the pair, its points (none yet) starting at the end of the point list.
inline ContactEvent PhysicsWorld::Impl::contactEvent(const PairState& s, ContactPhase phase) const {
    // Call this before appendPoints, because firstPoint is the size of the list right now. The
    // caller sets pointCount once the points are in.
    ContactEvent e;
    e.phase = phase;
    e.colliderA = s.a;
    e.colliderB = s.b;
    e.bodyA = s.bodyA;
    e.bodyB = s.bodyB;
    e.userDataA = s.userA;
    e.userDataB = s.userB;
    e.firstPoint = static_cast<uint32_t>(contactPoints.size());
    return e;
}

inline void PhysicsWorld::Impl::emitEnd(const PairState& s) {
    if (s.trigger) {
        emitTrigger(s, TriggerPhase::Exit);
    } else {
        contactEvents.push_back(contactEvent(s, ContactPhase::End));
    }
}

// Gathers touches from the manifolds, sorts them by pair, then walks them alongside the sorted
// pairs of the last step. A pair in both lists goes on, one only in the new list begins, and one
// only in the old list ends.
void PhysicsWorld::Impl::collectEvents() {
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
        // A body with several solids shares one manifold among them, so its points may belong to
        // different colliders and are recorded one by one. Otherwise the whole manifold is one
        // touch.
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
    // Both the grouping of equal keys and the merge with pairs below depend on this order.
    std::sort(touches.begin(), touches.end());

    nextPairs.clear();
    // If the last step had (1,2), (1,5), (3,4) and this one has (1,2), (3,4), then (1,2) goes on,
    // (1,5) is ended on the way to (3,4), and (3,4) goes on.
    size_t j = 0;
    size_t i = 0;
    while (i < touches.size()) {
        // Touches i up to end share one key, since a pair can have several manifolds or several
        // separate points; together they give at most one event.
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
        // Kept even when no event is sent, otherwise a sleeping pair would seem to end now and
        // begin again later.
        nextPairs.push_back(s);
        if (s.trigger) {
            // Triggers have no stay phase, so a pair that goes on overlapping is silent until its
            // Exit.
            if (!existed) {
                emitTrigger(s, TriggerPhase::Enter);
            }
        } else if (!existed || pairAwake(a, b)) {
            ContactEvent e = contactEvent(s, existed ? ContactPhase::Stay : ContactPhase::Begin);
            for (size_t k = i; k < end; ++k) appendPoints(touches[k]);
            e.pointCount = static_cast<uint32_t>(contactPoints.size()) - e.firstPoint;
            contactEvents.push_back(e);
        }
        i = end;
    }
    while (j < pairs.size()) emitEnd(pairs[j++]);
    pairs.swap(nextPairs);
    // Cleared only now, because touches refer to manifolds by index and appendPoints reads their
    // points during the merge.
    for (int mi : triggerManifolds) dispatcher.getManifoldByIndexInternal(mi)->clearManifold();
    triggerManifolds.clear();
}

// ---- Events -----------------------------------------------------------------------------------

const std::vector<ContactEvent>& PhysicsWorld::contactEvents() const { return impl_->contactEvents; }

// The span looks into the shared point list, so the next collectEvents makes it invalid. The range
// is cut to the list: with 12 points, an event starting at 10 with a count of 4 gives 2.
std::span<const ContactPoint> PhysicsWorld::contactPoints(const ContactEvent& event) const {
    const auto& pts = impl_->contactPoints;
    if (event.firstPoint >= pts.size()) return {};
    size_t n = std::min<size_t>(event.pointCount, pts.size() - event.firstPoint);
    return std::span<const ContactPoint>(pts.data() + event.firstPoint, n);
}

const std::vector<ContactPoint>& PhysicsWorld::contactPoints() const { return impl_->contactPoints; }

const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const { return impl_->triggerEvents; }

}  // namespace bf
