#pragma once

namespace bf {

/// How a body is kept from tunnelling through thin colliders when it moves fast.
enum class CollisionDetection {
    Discrete,           ///< Tested at the pose of each step only.
    Continuous,         ///< Swept between steps against other colliders.
    ContinuousDynamic   ///< Swept between steps; the same sweep as Continuous here.
};

}  // namespace bf
