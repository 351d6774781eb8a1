#include "app/Autopilot.h"
#include "minigames/color_floor/ColorFloorAutopilot.h"
#include "minigames/glass_bridge/GlassBridgeAutopilot.h"

namespace bf {

// One line per scene kind; a scene's autopilot lives in that scene's folder.
std::vector<std::unique_ptr<SceneAutopilot>> makeSceneAutopilots() {
    std::vector<std::unique_ptr<SceneAutopilot>> all;
    all.push_back(std::make_unique<ColorFloorAutopilot>());
    all.push_back(std::make_unique<GlassBridgeAutopilot>());
    return all;
}

}  // namespace bf
