#pragma once
#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace bf {

/// The window the UI is laid out for and the camera world-space UI is seen from. Set by the window
/// and camera code: each window frame the UI takes them from the frame being drawn (UiSystem::draw).
class UiScreen {
public:
    /// Window size in pixels (1280 x 720 until told otherwise).
    static int width();
    static int height();
    static void setSize(int width, int height);

    /// The camera: world to clip space (column-major 4x4, clip x right, y up, w > 0 in front),
    /// its position and rotation, and the size of the screen it draws to.
    static void setCamera(const std::array<float, 16>& viewProjection, const Vector3& position,
                          const Quaternion& rotation, int screenWidth, int screenHeight);
    static void clearCamera();
    static bool hasCamera();
    static Vector3 cameraPosition();
    static Quaternion cameraRotation();

    /// A world point in window pixels from the top-left; false when there is no camera or the
    /// point is behind it. depth (optional) is the clip w, the distance along the view.
    static bool project(const Vector3& world, Vector2& pixels, float* depth = nullptr);

    /// Back to a 1280 x 720 window without a camera (tests).
    static void reset();
};

}  // namespace bf
