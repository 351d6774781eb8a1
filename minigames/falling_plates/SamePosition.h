#pragma once
#include "platform/math/Vector3.h"

namespace bf {

/// Whether two positions are the same point for the bots' bookkeeping: less than 0.00001 apart.
inline bool samePosition(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude() < 1e-10f; }

}  // namespace bf
