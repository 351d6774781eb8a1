#pragma once

namespace bf {

/// The kind of shape a collider has.
enum class ColliderShape {
    Box,      ///< A box of a size about a centre.
    Sphere,   ///< A sphere of a radius about a centre.
    Capsule,  ///< A capsule of a radius and a total height along one local axis.
    Mesh      ///< A triangle mesh (static scenery or kinematic bodies; hit from its front side).
};

}  // namespace bf
