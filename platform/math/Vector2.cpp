/*
 * Compares vectors one component at a time, so the tolerance applies per axis, and formats them
 * through fixedPoint.
 */
#include "platform/math/Vector2.h"

#include "platform/math/FixedPoint.h"
#include "platform/math/Mathf.h"

namespace bf {

bool Vector2::approximately(const Vector2& a, const Vector2& b) {
    return Mathf::approximately(a.x, b.x) && Mathf::approximately(a.y, b.y);
}

std::string Vector2::toString() const {
    return "(" + fixedPoint(x, 2) + ", " + fixedPoint(y, 2) + ")";
}

}  // namespace bf
