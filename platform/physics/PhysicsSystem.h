#pragma once
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Handle.h"
#include "platform/physics/PhysicsWorld.h"

namespace bf {

class Collider;
class GameObject;
class Rigidbody;

/// Runs the physics world inside the engine's fixed steps: pushes moved transforms in, steps,
/// writes bodies' poses back, and delivers contact and trigger moments to behaviours. Platform
/// components reach it as engine().system<PhysicsSystem>(); game code through Physics.
class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    int order() const override { return 0; }
    void physicsStep(float dt) override;
    void dumpState(nlohmann::json& out) override;

    PhysicsWorld& world() { return world_; }
    /// Brings the world up to date with the scene (new colliders, moved transforms, layers).
    void sync();

    void addBody(Rigidbody* rb);
    void removeBody(Rigidbody* rb);
    void addCollider(Collider* c);
    void removeCollider(Collider* c);
    /// The collider component behind a native collider's user data, or nullptr.
    static Collider* colliderOf(uint64_t userData);
    static Rigidbody* bodyOf(uint64_t userData);

private:
    void attach(Collider* c);
    void writeBack();
    void dispatch();

    /// Ends the contacts and trigger overlaps of a collider that is going away, while it still exists.
    void endPairsOf(Collider* c);

    PhysicsWorld world_;
    // Pairs that have begun and not yet ended, by the colliders' user data (trigger first).
    std::set<std::pair<uint64_t, uint64_t>> contacts_;
    std::set<std::pair<uint64_t, uint64_t>> triggers_;
    /// A list of components with a slot index each, so that adding and removing take constant time;
    /// removed entries stay empty until the list is compacted.
    template <typename T>
    struct Roster {
        std::vector<Handle<T>> list;
        std::unordered_map<const T*, size_t> slot;
        size_t dead = 0;
        void add(T* t);
        void remove(const T* t);
        size_t live() const { return list.size() - dead; }
    };
    /// Colliders on the object's tree need their carrying body looked up again.
    void reattachBelow(GameObject* go);

    Roster<Rigidbody> bodies_;
    Roster<Collider> colliders_;
    std::vector<Handle<Collider>> toAttach_;
    std::vector<std::pair<int, Rigidbody*>> writeOrder_;  // scratch of writeBack: depth, body
    uint64_t syncedTransformEpoch_ = 0;
    uint64_t syncedLayerEpoch_ = 0;
};

}  // namespace bf
