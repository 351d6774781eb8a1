#pragma once
#include "core/SceneAutopilot.h"

namespace bf {

/// Plays the start menu: after a short look at it, presses PLAY, which runs the loading bar into
/// the hub.
class MenuAutopilot : public SceneAutopilot {
public:
    const char* name() const override { return "MainMenu"; }
    bool applies() const override;
    void play(AutopilotInput& in) override;
    void sceneUnloading() override;
    void dumpState(nlohmann::json& out) const override;

    /// The button pressed.
    const char* playButton = "Canvas/Pages/HomePage/PlayButton";
    /// Seconds of game time spent looking at the menu before pressing.
    float lookTime = 1.0f;

private:
    double arrivedAt_ = -1.0;
    bool pressed_ = false;
    int presses_ = 0;
};

}  // namespace bf
