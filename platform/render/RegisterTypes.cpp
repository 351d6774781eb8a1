/*
 * Calls staticType() on each of these render types, so that a single call to registerRenderTypes()
 * reaches them all; the results are not used.
 */
#include "platform/render/RegisterTypes.h"

#include "platform/render/Camera.h"
#include "platform/render/CharacterRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace bf {

void registerRenderTypes() {
    Camera::staticType();
    CharacterRenderer::staticType();
    Light::staticType();
    MeshRenderer::staticType();
    RenderSettings::staticType();
    SkinnedMeshRenderer::staticType();
}

}  // namespace bf
