#include "scene_utils/LightingReset.h"

#include "platform/render/Light.h"

namespace bf {

void LightingReset::reflect(TypeBuilder<LightingReset>&) {}
BF_REGISTER_COMPONENT(LightingReset)

void LightingReset::start() {
    RenderSettings* settings = RenderSettings::current();
    if (!settings) return;
    settings->ambientMode = AmbientMode::Skybox;
    settings->ambientIntensity = 1.0f;
    settings->DynamicGIUpdateEnvironment();
}

}  // namespace bf
