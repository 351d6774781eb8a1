#pragma once
#include "platform/engine/Reflect.h"
#include "platform/math/Bounds.h"
#include "platform/physics/ColliderDesc.h"
#include "platform/physics/ColliderId.h"

namespace bf {

class Rigidbody;

/// Base of every collider: a shape on a scene object, solid or a trigger volume.
class Collider : public Component {
public:
    static constexpr ComponentKind kComponentKind = ComponentKind::Collider;
    using KindBase = Collider;

    bool isTrigger = false;
    Vector3 center;
    float friction = 0.6f;
    float bounciness = 0.0f;

    template <typename T>
    static void reflectCollider(TypeBuilder<T>& t) {
        t.field("isTrigger", &Collider::isTrigger)
            .field("center", &Collider::center)
            .field("friction", &Collider::friction)
            .field("bounciness", &Collider::bounciness);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onSettingsLoaded() override;

    /// World axis-aligned bounds of the shape (empty when disabled).
    Bounds bounds() const;
    /// The point of the collider nearest to p (p when inside).
    Vector3 closestPoint(const Vector3& p) const;
    /// The rigid body this collider moves with, or nullptr.
    Rigidbody* attachedRigidbody() const;
    void setTrigger(bool t);

    ColliderId colliderId() const { return collider_; }
    /// Describes the shape for the physics world (and for the navigation mesh builder).
    virtual void describe(ColliderDesc& desc) const = 0;
    /// Rebuilds the native shape after a size change.
    void refreshShape();

    // Bookkeeping of the physics system.
    uint64_t syncedVersion = 0;
    Vector3 syncedScale{1, 1, 1};
    int syncedLayer = 0;
    ObjectId attachedBody;

private:
    friend class PhysicsSystem;
    ColliderId collider_;
};

/// A box collider.
class BoxCollider : public Collider {
    BF_COMPONENT(BoxCollider)
public:
    Vector3 size{1, 1, 1};
    static void reflect(TypeBuilder<BoxCollider>& t);
    void describe(ColliderDesc& desc) const override;
    void setSize(const Vector3& s) {
        size = s;
        refreshShape();
    }
};

/// A sphere collider.
class SphereCollider : public Collider {
    BF_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    static void reflect(TypeBuilder<SphereCollider>& t);
    void describe(ColliderDesc& desc) const override;
};

/// A capsule collider along one local axis (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
    BF_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    static void reflect(TypeBuilder<CapsuleCollider>& t);
    void describe(ColliderDesc& desc) const override;
};

/// A static triangle-mesh collider; its triangles come from a named mesh or from code.
class MeshCollider : public Collider {
    BF_COMPONENT(MeshCollider)
public:
    std::string mesh;
    static void reflect(TypeBuilder<MeshCollider>& t);
    void describe(ColliderDesc& desc) const override;
    /// Replaces the triangles.
    void setTriangles(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    /// Supplies the triangles of a named mesh (installed by the rendering service).
    static inline std::function<bool(const std::string&, std::vector<Vector3>&, std::vector<uint32_t>&)> meshSource;

private:
    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
    bool hasOwnTriangles_ = false;
};

}  // namespace bf
