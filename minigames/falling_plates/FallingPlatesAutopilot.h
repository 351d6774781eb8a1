#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "core/SceneAutopilot.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace bf {

class GameManagerFallingBlocks;

/// Plays a Falling Plates round as a careful player would. In the lobby it stands on its plate.
/// During play it stays on a plate only while that plate is safe, then walks to a neighbouring
/// untouched plate, choosing the one from which the most untouched plates can be reached, away
/// from plates about to drop and from bots and towards the middle, and walks to a coin when there
/// is room beyond it. It takes a running jump over a single missing plate, never walks off the
/// edge, and steps into a hole when the layer below offers more room. On the end panel it presses
/// the hub button (when the hub is in the build table).
class FallingPlatesAutopilot : public SceneAutopilot {
public:
    const char* name() const override { return "FallingPlates"; }
    bool applies() const override;
    void play(AutopilotInput& in) override;
    void sceneUnloading() override;
    void dumpState(nlohmann::json& out) const override;

    /// Seconds a touched plate holds before it drops (the plates' own figure).
    float holdSeconds = 2.0f;
    /// Seconds the player may stay on a plate it touched before walking on.
    float lingerSeconds = 1.1f;
    /// Seconds kept in hand when crossing or standing on a plate that is about to drop.
    float safetyMargin = 0.45f;
    /// Walking speed assumed when judging what can be crossed in time, units per second.
    float plannedSpeed = 5.0f;
    /// Seconds the end panel is shown before the hub button is pressed.
    float panelSeconds = 2.5f;
    /// Seconds it stands on an untouched plate before it moves on anyway.
    float restSeconds = 6.0f;
    /// Longest walk, in plates, it makes for a coin.
    int coinReach = 4;

private:
    struct Plate {
        GameObject* go = nullptr;
        Vector3 pos;
        bool touched = false;   // its fall sequence runs
        double dropsAt = 0.0;   // when a touched plate drops (estimated from when it was first seen touched)
        bool hasCoin = false;
    };
    void survey(GameManagerFallingBlocks& m, double now);
    const Plate* plateUnder(const Vector3& p) const;
    float score(const Plate& cand, const Plate* from, const std::vector<Vector3>& bots, double now) const;
    bool choose(const Vector3& p, double now, const std::vector<Vector3>& bots);
    bool safeToStand(const Plate& pl, double now, float seconds) const;
    const Plate* firstStepToCoin(const Plate& from) const;
    int regionSize(const Plate& from, const Plate* without) const;

    std::vector<Plate> plates_;
    std::unordered_map<const GameObject*, double> touchedSeen_;
    std::unordered_map<const GameObject*, double> arrivedAt_;
    Handle<GameObject> target_;
    Vector3 targetPos_;
    bool dropping_ = false;  // walking into a hole on purpose
    double panelSince_ = -1.0;
    bool pressedHub_ = false;
    int hops_ = 0;
    int drops_ = 0;
    int coinWalks_ = 0;
    int jumps_ = 0;
    Vector3 jumpFrom_;
    bool jumpPending_ = false;
    double standingSince_ = -1.0;
    const GameObject* standingOn_ = nullptr;
    std::string lastDecision_;
};

}  // namespace bf
