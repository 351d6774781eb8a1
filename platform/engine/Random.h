#pragma once
#include <cstdint>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace bf {

/// The run's one seeded random generator.
class Random {
public:
    /// Restarts the sequence from a seed.
    static void initState(uint64_t seed);
    /// An integer in [min, max) (max excluded); min when max <= min.
    static int range(int min, int max);
    /// A real in [min, max], both bounds included.
    static float range(float min, float max);
    /// A real in [0, 1], both bounds included.
    static float value();
    /// A point inside the unit circle.
    static Vector2 insideUnitCircle();
    /// A point inside the unit ball.
    static Vector3 insideUnitSphere();
    /// A point on the unit sphere.
    static Vector3 onUnitSphere();
    /// Raw 64 random bits.
    static uint64_t next();
};

}  // namespace bf
