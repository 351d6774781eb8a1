#pragma once
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Matrix4x4.h"

namespace bf {

/// What a camera shows behind the scene.
enum class CameraClear { Sky, SolidColor };

/// The colours of the sky behind the scene: overhead, at the horizon and below it.
struct SkyGradient {
    Color top = Color::rgb8(72, 150, 235);      ///< straight up
    Color horizon = Color::rgb8(190, 225, 250);  ///< at eye level
    Color ground = Color::rgb8(120, 130, 140);   ///< straight down
};

/// The camera a scene is drawn from, in game space (looks along its rotation's +z, +y up).
struct RenderCamera {
    Vector3 position;     ///< in world space
    Quaternion rotation;  ///< the view looks along rotation * +z
    /// Vertical field of view in degrees (perspective only).
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;      ///< nearest distance drawn
    float farClip = 1000.0f;    ///< farthest distance drawn
    bool orthographic = false;  ///< parallel projection instead of perspective
    /// Half of the visible height in world units (orthographic only).
    float orthographicSize = 5.0f;
    CameraClear clear = CameraClear::Sky;  ///< what shows behind the scene
    /// Used with CameraClear::SolidColor.
    Color backgroundColor = Color::rgb8(49, 77, 121);
    /// Used with CameraClear::Sky.
    SkyGradient sky;

    /// World to camera space (left-handed, x right, y up, z forward).
    Matrix4x4 viewMatrix() const;
    /// Camera space to the back end's clip space (x right, y up, depth -1 at near to 1 at far).
    Matrix4x4 projectionMatrix(float aspect) const;
    /// projectionMatrix(aspect) * viewMatrix().
    Matrix4x4 viewProjection(float aspect) const { return projectionMatrix(aspect) * viewMatrix(); }
    /// A world point in pixels from the bottom-left corner; z is the distance along the view direction.
    Vector3 worldToScreenPoint(const Vector3& world, float width, float height) const;
    /// The ray through a pixel (from the bottom-left corner), starting on the near plane.
    void screenPointToRay(float x, float y, float width, float height, Vector3& origin, Vector3& direction) const;
    /// The unit view direction (+z of the rotation).
    Vector3 forward() const { return rotation * Vector3::forward(); }
};

}  // namespace bf
