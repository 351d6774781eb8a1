#pragma once
#include "platform/engine/Reflect.h"
#include "platform/math/Color.h"

namespace bf {

/// The scene's sun: a directional light shining along its object's forward axis.
class Light : public Behaviour {
    BF_COMPONENT(Light)
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 0.8f;
    static void reflect(TypeBuilder<Light>& t);
};

/// Where the scene's ambient light comes from.
enum class AmbientMode { Skybox, Trilight, Flat };

/// The scene's ambient light, sky and fog (one per scene; Lighting::Settings() finds it).
class RenderSettings : public Behaviour {
    BF_COMPONENT(RenderSettings)
public:
    AmbientMode ambientMode = AmbientMode::Skybox;
    float ambientIntensity = 1.0f;
    Color ambientSkyColor{0.52f, 0.58f, 0.68f, 1.0f};
    Color ambientEquatorColor{0.42f, 0.44f, 0.47f, 1.0f};
    Color ambientGroundColor{0.27f, 0.26f, 0.25f, 1.0f};
    Color skyTop = Color::rgb8(72, 150, 235);
    Color skyHorizon = Color::rgb8(190, 225, 250);
    Color skyGround = Color::rgb8(120, 130, 140);
    bool fog = false;
    Color fogColor = Color::rgb8(190, 225, 250);
    float fogStart = 30.0f;
    float fogEnd = 150.0f;
    /// Height of the ground the characters' blob shadows lie on.
    float shadowGroundY = 0.0f;

    static void reflect(TypeBuilder<RenderSettings>& t);
    /// Recomputes the ambient light from the sky (after a change of the sky or the source).
    void dynamicGIUpdateEnvironment();
    /// Number of recomputations asked for (for tests and the dump).
    int environmentUpdates = 0;
};

}  // namespace bf
