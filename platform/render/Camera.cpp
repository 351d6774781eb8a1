#include "platform/render/Camera.h"

#include "platform/engine/Engine.h"

BF_ENUM_NAMES(bf::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")

namespace bf {

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor);
}
BF_REGISTER_COMPONENT(Camera)

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Engine* e = Engine::current();
    if (!e) return out;
    for (Camera* c : e->findObjectsOfType<Camera>(false))
        if (c->enabled()) out.push_back(c);
    return out;
}

Camera* Camera::main() {
    std::vector<Camera*> cams = allCameras();
    for (Camera* c : cams)
        if (c->gameObject()->compareTag("MainCamera")) return c;
    Camera* best = nullptr;
    for (Camera* c : cams)
        if (!best || c->depth > best->depth) best = c;
    return best;
}

}  // namespace bf
