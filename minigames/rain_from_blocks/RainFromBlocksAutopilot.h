#pragma once
#include <vector>

#include "core/SceneAutopilot.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace bf {

class GameManagerRainingBlocks;

/// Plays a Rain From Blocks round as a competent person would: it keeps to the gutters between
/// the columns (a block is narrower than the column it lands on), watches the landing marks of the
/// blocks on their way down and steps off any column one is heading for, climbs the stacks for the
/// coins on top when no block is coming, hops up the steps, and on the end panel goes to the hub.
class RainFromBlocksAutopilot : public SceneAutopilot {
public:
    const char* name() const override { return "RainFromBlocks"; }
    bool applies() const override;
    void play(AutopilotInput& in) override;
    void sceneUnloading() override;
    void dumpState(nlohmann::json& out) const override;

    /// Room kept between the player and the footprint of a falling block, units.
    float safetyMargin = 0.6f;
    /// How far away a coin may be and still be fetched, units.
    float coinReach = 22.0f;

    /// One falling block's landing footprint on the ground plane.
    struct Threat {
        float x = 0, z = 0, halfX = 0, halfZ = 0;
    };
    /// The footprints of the blocks still on their way down.
    static std::vector<Threat> threats(const GameManagerRainingBlocks& m);
    /// Whether a player of the given radius at (x, z) stands under any of the footprints.
    static bool threatened(const std::vector<Threat>& t, float x, float z, float radius);
    /// Height of the walkable top under (x, z): floor cubes and landed blocks; -inf when none.
    static float groundHeight(float x, float z);

private:
    enum class Goal { None, Home, Flee, Coin };
    void chooseGoal(const GameManagerRainingBlocks& m, const Vector3& p, float feet, const std::vector<Threat>& t);

    Goal goal_ = Goal::None;
    Vector3 target_;
    Handle<GameObject> coin_;
    int flees_ = 0;
    int coinsChased_ = 0;
    int jumps_ = 0;
    int stuckFrames_ = 0;
    Vector3 lastPos_;
};

}  // namespace bf
