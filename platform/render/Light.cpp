/*
 * Registers the sun and the scene's light settings with the reflection system under their field
 * names, and copies the sky gradient into the ambient colours when asked to.
 */
#include "platform/render/Light.h"

// The names stand in the order in which AmbientMode declares its values, so a new mode needs its
// name at the matching place.
BF_ENUM_NAMES(bf::AmbientMode, "Skybox", "Trilight", "Flat")

namespace bf {

void Light::reflect(TypeBuilder<Light>& t) { t.field("color", &Light::color).field("intensity", &Light::intensity); }
BF_REGISTER_COMPONENT(Light)

void RenderSettings::reflect(TypeBuilder<RenderSettings>& t) {
    t.field("ambientMode", &RenderSettings::ambientMode)
        .field("ambientIntensity", &RenderSettings::ambientIntensity)
        .field("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .field("ambientEquatorColor", &RenderSettings::ambientEquatorColor)
        .field("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .field("skyTop", &RenderSettings::skyTop)
        .field("skyHorizon", &RenderSettings::skyHorizon)
        .field("skyGround", &RenderSettings::skyGround)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("shadowGroundY", &RenderSettings::shadowGroundY)
        .op("DynamicGIUpdateEnvironment", &RenderSettings::dynamicGIUpdateEnvironment);
}
BF_REGISTER_COMPONENT(RenderSettings)

void RenderSettings::dynamicGIUpdateEnvironment() {
    // Counts requests, not changes: it goes up in Trilight and Flat mode too.
    ++environmentUpdates;
    // The other modes keep the ambient colours that were set by hand.
    if (ambientMode == AmbientMode::Skybox) {
        // The ambient light taken from the sky gradient.
        ambientSkyColor = skyTop;
        ambientEquatorColor = skyHorizon;
        ambientGroundColor = skyGround;
    }
}

}  // namespace bf
