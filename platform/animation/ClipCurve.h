#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace bf {

/// What a clip curve drives on the object it is bound to.
enum class ClipProperty { LocalPosition, LocalRotation, LocalScale, Active };

/// How a curve passes between its keys: straight lines, or easing out of and into every key
/// (zero slope at each key, like a platform that slows down at its stops). Active curves always step.
enum class CurveInterpolation { Linear, Smooth };

/// One keyframe: a time in seconds and a value (Euler degrees for rotations, `on` for active curves).
struct ClipKey {
    float time = 0.0f;
    Vector3 value;
    bool on = true;
};

/// The keyframes of one property of the object at a relative path below the animated object.
class ClipCurve {
public:
    /// Path of names below the animated object ("Flag/Cloth"); empty is the animated object itself.
    std::string path;
    /// The property driven.
    ClipProperty property = ClipProperty::LocalPosition;
    /// Interpolation between keys (ignored by active curves).
    CurveInterpolation interpolation = CurveInterpolation::Linear;

    /// The keys in time order.
    const std::vector<ClipKey>& keys() const { return keys_; }
    /// Adds a value key, keeping time order; a key at the same time is replaced.
    void addKey(float time, const Vector3& value);
    /// Adds an active-flag key, keeping time order; a key at the same time is replaced.
    void addKey(float time, bool on);
    /// The value at t seconds: the first key's before it, the last key's after it, interpolated between.
    Vector3 sample(float t) const;
    /// The active flag at t seconds: the last key at or before t (the first key before any).
    bool sampleOn(float t) const;
    /// Time of the last key (0 when empty).
    float lastKeyTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }
    /// Whether it has no keys.
    bool empty() const { return keys_.empty(); }

private:
    void insert(const ClipKey& key);
    std::vector<ClipKey> keys_;
};

}  // namespace bf
