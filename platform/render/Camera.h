#pragma once
#include "platform/engine/Reflect.h"
#include "platform/math/Color.h"

namespace bf {

/// How a camera clears the picture before drawing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// A camera: a scene object that draws the scene when it is the main one. Cameras are switched
/// by activating their objects.
class Camera : public Behaviour {
    BF_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    static void reflect(TypeBuilder<Camera>& t);
    void awake() override;
    void onDestroy() override;

    /// The enabled camera on an active object tagged "MainCamera", else the active camera with
    /// the highest depth; nullptr when there is none.
    static Camera* main();
    /// Every enabled camera on an active object.
    static std::vector<Camera*> allCameras();
};

}  // namespace bf
