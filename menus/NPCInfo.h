#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

class Camera;
class WorldLabel;

/// The label floating over a hub bot: a random player number from 10000 to 100000 (and,
/// optionally, a second random number), turned every frame about the vertical axis so that it
/// reads from the camera; it never tilts.
class NPCInfo : public Behaviour {
    BF_COMPONENT(NPCInfo)
public:
    /// A second random number (optional).
    Handle<WorldLabel> positionText;
    /// The bot's random player number.
    Handle<WorldLabel> playerNumberText;
    /// Whether positionText is filled.
    bool AssignPosition = true;
    /// The camera the label turns towards (the main camera, found before the first frame).
    Handle<Camera> mainCamera;

    /// Lists the settings.
    static void reflect(TypeBuilder<NPCInfo>& t);
    /// Draws the numbers and finds the camera.
    void start() override;
    /// Turns towards the camera.
    void update() override;

    /// A random whole number from 10000 to 100000, both included.
    static int RandomNumber();
};

}  // namespace bf
