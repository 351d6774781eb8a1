#pragma once

namespace bf {

class RenderSettings;

/// The game's route to the live scene's lighting, through the engine context.
struct Lighting {
    /// The scene's ambient light, sky and fog settings: the first RenderSettings of the live
    /// objects, active or not, or nullptr when the scene has none.
    static RenderSettings* Settings();
};

}  // namespace bf
