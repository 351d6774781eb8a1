/*
 * Blends two colours channel by channel, alpha included, with t held to 0..1, and prints a colour
 * with three decimals per channel through fixedPoint.
 */
#include "platform/math/Color.h"

#include "platform/math/FixedPoint.h"
#include "platform/math/Mathf.h"

namespace bf {

Color Color::lerp(const Color& a, const Color& b, float t) {
    t = Mathf::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::string Color::toString() const {
    return "RGBA(" + fixedPoint(r, 3) + ", " + fixedPoint(g, 3) + ", " + fixedPoint(b, 3) + ", " + fixedPoint(a, 3) + ")";
}

}  // namespace bf
