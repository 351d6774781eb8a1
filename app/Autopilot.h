#pragma once
#include <memory>
#include <vector>

#include "core/SceneAutopilot.h"
#include "platform/engine/EngineSystem.h"

namespace bf {

/// Every scene autopilot of the game, in the order they are asked (defined in AutopilotList.cpp).
std::vector<std::unique_ptr<SceneAutopilot>> makeSceneAutopilots();

/// The --autoplay option: each frame, the first scene autopilot whose scene is loaded chooses the
/// controls, which go to the input and UI services as a person's would. With none, input is left
/// to the devices and the script.
class Autopilot : public EngineSystem {
public:
    Autopilot();
    /// Runs before the input service reads its axes.
    int order() const override { return -200; }
    /// Chooses this frame's movement and presses.
    void frameStart() override;
    /// Tells every autopilot that the scene goes.
    void sceneUnloading() override;
    void dumpState(nlohmann::json& out) override;

private:
    std::vector<std::unique_ptr<SceneAutopilot>> pilots_;
    SceneAutopilot* active_ = nullptr;
    int uiPresses_ = 0;
    int uiPressFailures_ = 0;
};

}  // namespace bf
