#pragma once
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Handle.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Vector3.h"

namespace bf {

class ColorFloorGameManager;

/// The --autoplay option: plays the round of the loaded mini-game as a careful player would,
/// through the same virtual axes a person moves with. In Colored Floor it walks, on each colour
/// call, to the tile of that colour nearest the finish that it can still reach in time, stands
/// still on it while the other tiles are gone, and steps onto the finish as soon as it can.
class Autopilot : public EngineSystem {
public:
    /// Runs before the input service reads its axes.
    int order() const override { return -200; }
    /// Chooses this frame's movement and hands it to the input service.
    void frameStart() override;
    /// Forgets the chosen tile when a scene goes.
    void sceneUnloading() override;
    void dumpState(nlohmann::json& out) override;

    /// Walking speed assumed when judging whether a tile can be reached in time, units per second.
    float plannedSpeed = 4.8f;
    /// Seconds kept in hand to come to rest on the tile before it counts.
    float safetyMargin = 0.9f;

private:
    void playColorFloor(ColorFloorGameManager& m);
    void choose(ColorFloorGameManager& m, const Vector3& p);
    void steer(const Vector3& from, const Vector3& to);

    Handle<GameObject> targetTile_;
    Vector3 target_;
    bool hasTarget_ = false;
    float lastTimer_ = -1.0f;
    std::string lastColor_;
    int decisions_ = 0;
};

}  // namespace bf
