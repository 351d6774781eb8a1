#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace bf {

/// A position and a rotation in world space (or relative to an owner), without scale.
struct PhysicsPose {
    Vector3 position;
    Quaternion rotation;

    /// The pose of a child given relative to this pose.
    PhysicsPose operator*(const PhysicsPose& local) const {
        return {position + rotation * local.position, (rotation * local.rotation).normalized()};
    }
    /// Maps a point given relative to this pose into the pose's parent space.
    Vector3 transformPoint(const Vector3& p) const { return position + rotation * p; }
    /// The pose that undoes this one.
    PhysicsPose inverse() const {
        Quaternion inv = Quaternion::inverse(rotation);
        return {inv * -position, inv};
    }
    constexpr bool operator==(const PhysicsPose&) const = default;
};

}  // namespace bf
