/*
 * Builds the list from which the autopilot picks its pilot. The order matters: the first entry
 * whose applies() returns true gets the frame, so where two could apply at once the earlier one
 * wins. The returned vector owns the pilots, and they live as long as the caller keeps it.
 */
#include "app/Autopilot.h"
#include "menus/HubAutopilot.h"
#include "menus/MenuAutopilot.h"
#include "minigames/color_floor/ColorFloorAutopilot.h"
#include "minigames/falling_plates/FallingPlatesAutopilot.h"
#include "minigames/glass_bridge/GlassBridgeAutopilot.h"
#include "minigames/parkour/ParkourAutopilot.h"
#include "minigames/rain_from_blocks/RainFromBlocksAutopilot.h"

namespace bf {

// One line per scene kind; a scene's autopilot lives in that scene's folder.
std::vector<std::unique_ptr<SceneAutopilot>> makeSceneAutopilots() {
    std::vector<std::unique_ptr<SceneAutopilot>> all;
    all.push_back(std::make_unique<MenuAutopilot>());
    all.push_back(std::make_unique<HubAutopilot>());
    all.push_back(std::make_unique<ColorFloorAutopilot>());
    all.push_back(std::make_unique<RainFromBlocksAutopilot>());
    all.push_back(std::make_unique<GlassBridgeAutopilot>());
    all.push_back(std::make_unique<FallingPlatesAutopilot>());
    all.push_back(std::make_unique<ParkourAutopilot>());
    return all;
}

}  // namespace bf
