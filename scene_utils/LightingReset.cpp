/*
 * Sets the ambient source to the skybox at intensity 1 on start, then asks for the environment
 * update once both values are in place.
 */
#include "scene_utils/LightingReset.h"

#include "platform/render/Light.h"
#include "platform/render/Lighting.h"

namespace bf {

void LightingReset::reflect(TypeBuilder<LightingReset>&) {}
BF_REGISTER_COMPONENT(LightingReset)

void LightingReset::start() {
    RenderSettings* settings = Lighting::Settings();
    if (!settings) return;
    settings->ambientMode = AmbientMode::Skybox;
    settings->ambientIntensity = 1.0f;
    settings->dynamicGIUpdateEnvironment();
}

}  // namespace bf
