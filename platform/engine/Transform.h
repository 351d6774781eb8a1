#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentMacros.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace bf {

/// Placement of a scene object in its parent's space, and the object's place in the hierarchy.
template <typename T>
class TypeBuilder;

class Transform final : public Component {
    BF_COMPONENT(Transform)
public:
    static constexpr ComponentKind kComponentKind = ComponentKind::Plain;
    Transform() = default;
    static void reflect(TypeBuilder<Transform>& t);

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void setLocalPosition(const Vector3& p);
    void setLocalRotation(const Quaternion& q);
    void setLocalScale(const Vector3& s);
    void setLocalEulerAngles(const Vector3& deg) { setLocalRotation(Quaternion::euler(deg)); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }

    /// World-space position, rotation and (lossy) scale.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);
    void setPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& deg) { setRotation(Quaternion::euler(deg)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    /// Moves by a vector in world space.
    void translate(const Vector3& worldDelta) { setPosition(position() + worldDelta); }
    /// Turns about the object's own axes by Euler degrees.
    void rotate(const Vector3& eulerDeg) { setLocalRotation(localRotation_ * Quaternion::euler(eulerDeg)); }
    /// Turns about a world-space axis.
    void rotateWorld(const Vector3& axis, float deg) { setRotation(Quaternion::angleAxis(deg, axis) * rotation()); }
    /// Turns the object so its forward points at a world point.
    void lookAt(const Vector3& worldPoint, const Vector3& up = Vector3::up());

    /// Maps a point from local to world space and back.
    Vector3 transformPoint(const Vector3& local) const;
    Vector3 inverseTransformPoint(const Vector3& world) const;
    Vector3 transformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 inverseTransformDirection(const Vector3& world) const { return Quaternion::inverse(rotation()) * world; }

    Transform* parent() const { return parent_; }
    /// Re-parents; keepWorld keeps the world position, rotation and scale, otherwise the local ones.
    void setParent(Transform* newParent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    /// The topmost ancestor (itself when it has no parent).
    Transform* root();
    /// Whether this transform lies below (or is) the given one.
    bool isChildOf(const Transform* ancestor) const;
    /// Finds a descendant by a path of names separated by '/'.
    Transform* find(const std::string& path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);

    /// Bumped whenever the world placement of this object changes (its own write or an ancestor's).
    uint64_t version() const { return version_; }
    /// Bumped whenever any transform anywhere changes (cheap test for "nothing moved").
    static uint64_t epoch();

private:
    friend class Engine;
    friend class SceneReader;
    void markDirty();
    void updateWorld() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    uint64_t version_ = 1;
};

}  // namespace bf
