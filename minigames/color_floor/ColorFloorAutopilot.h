#pragma once
#include <string>
#include <vector>

#include "core/SceneAutopilot.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace bf {

class ColorFloorGameManager;

/// Plays a Colored Floor round as a careful player would: on each colour call it walks to the tile
/// of that colour nearest the finish that it can still reach in time, stands still on it while the
/// other tiles are gone, and steps onto the finish as soon as it can. On the win or game-over
/// panel it goes back to the hub.
class ColorFloorAutopilot : public SceneAutopilot {
public:
    const char* name() const override { return "ColoredFloor"; }
    bool applies() const override;
    void play(AutopilotInput& in) override;
    void sceneUnloading() override;
    void dumpState(nlohmann::json& out) const override;

    /// Walking speed assumed when judging whether a tile can be reached in time, units per second.
    float plannedSpeed = 4.8f;
    /// Seconds kept in hand to come to rest on the tile before it counts.
    float safetyMargin = 0.9f;
    /// Seconds the win or game-over panel is shown before its hub button is pressed.
    float panelReadTime = 1.5f;

private:
    void choose(ColorFloorGameManager& m, const Vector3& p);
    bool pressHubButton(ColorFloorGameManager& m, AutopilotInput& in);

    Handle<GameObject> targetTile_;
    Vector3 target_;
    bool hasTarget_ = false;
    float lastTimer_ = -1.0f;
    std::string lastColor_;
    int decisions_ = 0;
    double panelSeenAt_ = -1.0;
};

}  // namespace bf
