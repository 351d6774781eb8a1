/*
 * Keeps keyframes sorted by time and evaluates them with binary searches. Both addKey overloads go
 * through insert, which leaves at most one key per time; sample and sampleOn rely on that order to
 * find the keys around t.
 */
#include "platform/animation/ClipCurve.h"

#include <algorithm>

namespace bf {

namespace {
// Index of the first key later than t.
size_t firstAfter(const std::vector<ClipKey>& keys, float t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const ClipKey& k) { return v < k.time; });
    return static_cast<size_t>(it - keys.begin());
}
}  // namespace

void ClipCurve::insert(const ClipKey& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const ClipKey& k, float v) { return k.time < v; });
    // Replacing an equal time keeps neighbouring times distinct, so sample never divides by a zero
    // gap.
    if (it != keys_.end() && it->time == key.time) *it = key;
    else keys_.insert(it, key);
}

void ClipCurve::addKey(float time, const Vector3& value) { insert(ClipKey{time, value, true}); }

void ClipCurve::addKey(float time, bool on) { insert(ClipKey{time, Vector3(), on}); }

Vector3 ClipCurve::sample(float t) const {
    if (keys_.empty()) return Vector3();
    size_t i = firstAfter(keys_, t);
    if (i == 0) return keys_.front().value;
    if (i == keys_.size()) return keys_.back().value;
    const ClipKey& a = keys_[i - 1];
    const ClipKey& b = keys_[i];
    // With keys at 1 and 3, t = 1.5 gives u = 0.25, which Smooth eases to 0.15625.
    float u = (t - a.time) / (b.time - a.time);
    if (interpolation == CurveInterpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    return Vector3::lerpUnclamped(a.value, b.value, u);
}

bool ClipCurve::sampleOn(float t) const {
    if (keys_.empty()) return true;
    size_t i = firstAfter(keys_, t);
    return i == 0 ? keys_.front().on : keys_[i - 1].on;
}

}  // namespace bf
