#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

namespace {
PhysicsPose worldPose(const Transform* t) { return {t->position(), t->rotation()}; }

}  // namespace

template <typename T>
void PhysicsSystem::Roster<T>::add(T* t) {
    if (auto it = slot.find(t); it != slot.end()) {
        if (list[it->second].get() == t) return;
        // A component that went without being removed, at the same address as this one.
        list[it->second].reset();
        slot.erase(it);
        ++dead;
    }
    slot[t] = list.size();
    list.push_back(Handle<T>(t));
}

template <typename T>
void PhysicsSystem::Roster<T>::remove(const T* t) {
    auto it = slot.find(t);
    if (it == slot.end()) return;
    list[it->second].reset();
    slot.erase(it);
    ++dead;
    // Compact once half the list is empty: constant time per removal on average.
    if (dead * 2 <= list.size() || list.size() < 64) return;
    std::vector<Handle<T>> kept;
    kept.reserve(list.size() - dead);
    for (auto& h : list)
        if (T* p = h.get(); p && slot.count(p)) kept.push_back(h);
    list.swap(kept);
    slot.clear();
    for (size_t i = 0; i < list.size(); ++i) slot[list[i].get()] = i;
    dead = 0;
}

PhysicsSystem::PhysicsSystem() = default;
PhysicsSystem::~PhysicsSystem() = default;

Collider* PhysicsSystem::colliderOf(uint64_t userData) {
    return dynamic_cast<Collider*>(Object::resolve(ObjectId::fromPacked(userData)));
}
Rigidbody* PhysicsSystem::bodyOf(uint64_t userData) {
    return dynamic_cast<Rigidbody*>(Object::resolve(ObjectId::fromPacked(userData)));
}

void PhysicsSystem::reattachBelow(GameObject* go) {
    if (!go) return;
    for (Collider* c : go->getComponentsInChildren<Collider>(true)) toAttach_.push_back(Handle<Collider>(c));
}

void PhysicsSystem::addBody(Rigidbody* rb) {
    bodies_.add(rb);
    // Only the colliders on this object and below it can change the body that carries them.
    reattachBelow(rb->gameObject());
}

void PhysicsSystem::removeBody(Rigidbody* rb) {
    if (world_.isValid(rb->bodyId())) world_.removeBody(rb->bodyId());
    bodies_.remove(rb);
    reattachBelow(rb->gameObject());
}

void PhysicsSystem::addCollider(Collider* c) {
    ColliderDesc d;
    c->describe(d);
    Transform* t = c->transform();
    d.isTrigger = c->isTrigger;
    d.enabled = false;  // switched on by the collider's enabled moment
    d.layer = c->gameObject()->layer();
    d.userData = c->id().packed();
    d.friction = c->friction;
    d.bounciness = c->bounciness;
    d.scale = t->lossyScale();
    d.ownerPose = worldPose(t);
    c->collider_ = world_.createCollider(d);
    c->syncedVersion = t->version();
    c->syncedScale = d.scale;
    c->syncedLayer = d.layer;
    colliders_.add(c);
    attach(c);
}

void PhysicsSystem::removeCollider(Collider* c) {
    endPairsOf(c);
    if (world_.isValid(c->colliderId())) world_.removeCollider(c->colliderId());
    colliders_.remove(c);
}

void PhysicsSystem::attach(Collider* c) {
    // The nearest rigid body on the collider's object or above it carries the collider.
    Rigidbody* rb = nullptr;
    for (Transform* t = c->transform(); t && !rb; t = t->parent()) {
        Rigidbody* r = t->gameObject()->getComponent<Rigidbody>();
        if (r && world_.isValid(r->bodyId())) rb = r;
    }
    ObjectId want = rb ? rb->id() : ObjectId{};
    if (want == c->attachedBody && (rb || !world_.colliderBody(c->colliderId()).isSet())) return;
    c->attachedBody = want;
    if (rb) {
        PhysicsPose local = worldPose(rb->transform()).inverse() * worldPose(c->transform());
        world_.setColliderBody(c->colliderId(), rb->bodyId());
        world_.setColliderLocalPose(c->colliderId(), local.position, local.rotation);
    } else {
        // On its own, the collider's owner is its own object: no offset from a former body is kept.
        world_.setColliderBody(c->colliderId(), BodyId{});
        world_.setColliderLocalPose(c->colliderId(), Vector3{}, Quaternion::identity());
        world_.setColliderOwnerPose(c->colliderId(), worldPose(c->transform()));
    }
}

void PhysicsSystem::sync() {
    if (!toAttach_.empty()) {
        std::vector<Handle<Collider>> list;
        list.swap(toAttach_);
        for (auto& h : list)
            if (Collider* c = h.get(); c && world_.isValid(c->colliderId())) attach(c);
    }
    const uint64_t layerEpoch = GameObject::layerEpoch();
    if (Transform::epoch() == syncedTransformEpoch_ && layerEpoch == syncedLayerEpoch_) return;
    syncedLayerEpoch_ = layerEpoch;
    for (auto& h : bodies_.list) {
        Rigidbody* rb = h.get();
        if (!rb || !world_.isValid(rb->bodyId())) continue;
        Transform* t = rb->transform();
        if (t->version() == rb->syncedVersion) continue;
        rb->syncedVersion = t->version();
        if (rb->isKinematic) {
            // The hierarchy has carried the children's transforms already.
            world_.movePosition(rb->bodyId(), t->position(), false);
            world_.moveRotation(rb->bodyId(), t->rotation(), false);
        } else {
            world_.setPose(rb->bodyId(), worldPose(t));
        }
    }
    for (auto& h : colliders_.list) {
        Collider* c = h.get();
        if (!c || !world_.isValid(c->colliderId())) continue;
        Transform* t = c->transform();
        int layer = c->gameObject()->layer();
        if (layer != c->syncedLayer) {
            c->syncedLayer = layer;
            world_.setColliderLayer(c->colliderId(), layer);
        }
        if (t->version() == c->syncedVersion) continue;
        c->syncedVersion = t->version();
        Vector3 scale = t->lossyScale();
        if (!(scale == c->syncedScale)) {
            c->syncedScale = scale;
            world_.setColliderScale(c->colliderId(), scale);
        }
        if (Rigidbody* rb = c->attachedRigidbody()) {
            if (rb->transform() != t) {
                PhysicsPose local = worldPose(rb->transform()).inverse() * worldPose(t);
                world_.setColliderLocalPose(c->colliderId(), local.position, local.rotation);
            }
        } else {
            world_.setColliderOwnerPose(c->colliderId(), worldPose(t));
        }
    }
    // Each body is carried by the nearest body above its object (the world carries it only
    // while that one is kinematic and this one dynamic).
    for (auto& h : bodies_.list) {
        Rigidbody* rb = h.get();
        if (!rb || !world_.isValid(rb->bodyId())) continue;
        BodyId carrier;
        for (Transform* t = rb->transform()->parent(); t && !carrier.isSet(); t = t->parent())
            if (Rigidbody* up = t->gameObject()->getComponent<Rigidbody>(); up && world_.isValid(up->bodyId()))
                carrier = up->bodyId();
        world_.setBodyCarrier(rb->bodyId(), carrier);
    }
    syncedTransformEpoch_ = Transform::epoch();
}

void PhysicsSystem::writeBack() {
    // Every body moves its transform after the step: dynamic bodies, and kinematic ones moved by
    // move position or rotation (a kinematic body moved through its transform is already there).
    // Bodies higher in the hierarchy go first, so that a parent's move carries its children's
    // transforms before they are set to their own poses (which already include the carrying).
    writeOrder_.clear();
    for (auto& h : bodies_.list) {
        Rigidbody* rb = h.get();
        if (!rb || !world_.isValid(rb->bodyId())) continue;
        const bool owed = rb->moveOwed;
        rb->moveOwed = false;
        if (rb->isKinematic && !owed) continue;
        if (!rb->gameObject()->activeInHierarchy()) continue;
        int depth = 0;
        for (Transform* t = rb->transform()->parent(); t; t = t->parent()) ++depth;
        writeOrder_.emplace_back(depth, rb);
    }
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, rb] : writeOrder_) {
        PhysicsPose p = world_.pose(rb->bodyId());
        Transform* t = rb->transform();
        if (!(p.position == t->position())) t->setPosition(p.position);
        if (!(p.rotation == t->rotation())) t->setRotation(p.rotation);
        rb->syncedVersion = t->version();
    }
}

void PhysicsSystem::physicsStep(float dt) {
    sync();
    world_.step(dt);
    writeBack();
    dispatch();
}

namespace {
// The object a contact names for the other side: its rigid body's object when the collider
// belongs to one (a compound body's child collider reports the body's object), else its own.
GameObject* contactObject(Collider* c) {
    if (Rigidbody* rb = c->attachedRigidbody()) return rb->gameObject();
    return c->gameObject();
}

// Delivers one side of a contact to the collider's object and, when the body sits on another
// object, to that one as well.
template <typename F>
void toOwners(Collider* c, F&& fn) {
    Engine& e = Engine::get();
    GameObject* go = c->gameObject();
    ObjectId bodyOwner;
    if (Rigidbody* rb = c->attachedRigidbody()) bodyOwner = rb->gameObject()->id();
    e.sendToComponents(go, kMomentContacts | kMomentTriggers, fn);
    if (bodyOwner.valid() && bodyOwner != go->id())
        if (auto* owner = static_cast<GameObject*>(Object::resolve(bodyOwner))) e.sendToComponents(owner, kMomentContacts | kMomentTriggers, fn);
}
}  // namespace

void PhysicsSystem::dispatch() {
    // Copy the events: behaviours may add, remove or step things while they react.
    std::vector<ContactEvent> contacts = world_.contactEvents();
    std::vector<ContactPoint> points = world_.contactPoints();
    std::vector<TriggerEvent> triggers = world_.triggerEvents();
    for (const ContactEvent& ev : contacts) {
        auto key = std::minmax(ev.userDataA, ev.userDataB);
        if (ev.phase == ContactPhase::Begin) contacts_.insert(key);
        else if (ev.phase == ContactPhase::End && !contacts_.erase(key)) continue;  // already ended
        for (int side = 0; side < 2; ++side) {
            Collider* self = colliderOf(side == 0 ? ev.userDataA : ev.userDataB);
            Collider* other = colliderOf(side == 0 ? ev.userDataB : ev.userDataA);
            if (!self || !other) continue;
            Collision col;
            col.gameObject = Handle<GameObject>(contactObject(other));
            col.collider = Handle<Collider>(other);
            col.thisCollider = Handle<Collider>(self);
            col.rigidbody = Handle<Rigidbody>(other->attachedRigidbody());
            for (uint32_t i = 0; i < ev.pointCount && ev.firstPoint + i < points.size(); ++i) {
                const ContactPoint& p = points[ev.firstPoint + i];
                col.contacts.push_back({p.point, p.normalSeenBy(side == 1), p.separation});
            }
            Vector3 vSelf = self->attachedRigidbody() ? self->attachedRigidbody()->velocity() : Vector3{};
            Vector3 vOther = other->attachedRigidbody() ? other->attachedRigidbody()->velocity() : Vector3{};
            col.relativeVelocity = vOther - vSelf;
            Handle<Collider> keep(self);
            toOwners(self, [&](Component* c) {
                switch (ev.phase) {
                    case ContactPhase::Begin: c->onCollisionEnter(col); break;
                    case ContactPhase::Stay: c->onCollisionStay(col); break;
                    case ContactPhase::End: c->onCollisionExit(col); break;
                }
            });
        }
    }
    for (const TriggerEvent& ev : triggers) {
        auto key = std::make_pair(ev.triggerUserData, ev.otherUserData);
        if (ev.phase == TriggerPhase::Enter) triggers_.insert(key);
        else if (!triggers_.erase(key)) continue;  // already ended
        for (int side = 0; side < 2; ++side) {
            Collider* self = colliderOf(side == 0 ? ev.triggerUserData : ev.otherUserData);
            Collider* other = colliderOf(side == 0 ? ev.otherUserData : ev.triggerUserData);
            if (!self || !other) continue;
            Handle<Collider> otherHandle(other);
            toOwners(self, [&](Component* c) {
                Collider* o = otherHandle.get();
                if (!o) return;
                if (ev.phase == TriggerPhase::Enter) c->onTriggerEnter(*o);
                else c->onTriggerExit(*o);
            });
        }
    }
}

void PhysicsSystem::endPairsOf(Collider* c) {
    const uint64_t me = c->id().packed();
    std::vector<uint64_t> touching, overlapping;
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->first == me || it->second == me) {
            touching.push_back(it->first == me ? it->second : it->first);
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = triggers_.begin(); it != triggers_.end();) {
        if (it->first == me || it->second == me) {
            overlapping.push_back(it->first == me ? it->second : it->first);
            it = triggers_.erase(it);
        } else {
            ++it;
        }
    }
    // The survivors are told now; the collider going away gets nothing more.
    Handle<Collider> self(c);
    for (uint64_t o : touching) {
        Collider* other = colliderOf(o);
        if (!other || !self) continue;
        Collision col;
        col.gameObject = Handle<GameObject>(contactObject(c));
        col.collider = self;
        col.thisCollider = Handle<Collider>(other);
        col.rigidbody = Handle<Rigidbody>(c->attachedRigidbody());
        toOwners(other, [&](Component* comp) { comp->onCollisionExit(col); });
    }
    for (uint64_t o : overlapping) {
        Collider* other = colliderOf(o);
        if (!other || !self) continue;
        toOwners(other, [&](Component* comp) {
            if (Collider* me2 = self.get()) comp->onTriggerExit(*me2);
        });
    }
}

void PhysicsSystem::dumpState(nlohmann::json& out) {
    out["physics"] = {{"bodies", bodies_.live()}, {"colliders", colliders_.live()}, {"steps", world_.stepCount()}};
}

}  // namespace bf
