#pragma once
#include <map>
#include <string>

#include "core/SceneAutopilot.h"
#include "platform/math/Vector3.h"

namespace bf {

class GameManagerGlassBridge;
class GameObject;

/// Plays a Glass Bridge round as an attentive player would: it remembers which tile of each row
/// lit up during the highlight walk, waits behind the gates, then crosses row by row, each time
/// stepping up to the edge of the tile it stands on and jumping onto the remembered safe tile of
/// the next row (beside any bot already standing there), and walks on to the end point. After a
/// fall it starts again from the start platform. On the end panel it goes back to the hub.
class GlassBridgeAutopilot : public SceneAutopilot {
public:
    const char* name() const override { return "GlassBridge"; }
    bool applies() const override;
    void play(AutopilotInput& in) override;
    void sceneUnloading() override;
    void dumpState(nlohmann::json& out) const override;

    /// Seconds the end panel is looked at before the hub button is pressed.
    float hubDelay = 2.5f;
    /// Seconds of walking towards a take-off point before jumping from wherever it stands.
    float approachPatience = 3.0f;

private:
    enum class Phase { Approach, Airborne, Falling, Done };
    struct Target {
        Vector3 landing;   // where to come down
        Vector3 launch;    // where to take off from
        float backEdge = 0.0f;
    };

    void observe(const GameManagerGlassBridge& m);
    int rowCount(const GameManagerGlassBridge& m) const;
    GameObject* chooseTile(const GameManagerGlassBridge& m, int row) const;
    bool planNext(const GameManagerGlassBridge& m, const Vector3& p, Target& out) const;
    bool onSurface(const GameManagerGlassBridge& m, int surface, const Vector3& p) const;
    float surfaceTop(const GameManagerGlassBridge& m) const;
    void pressHubButton(const GameManagerGlassBridge& m, AutopilotInput& in);

    std::map<int, int> safeSide_;   // row -> 0 left, 1 right, as the highlight walk showed
    int current_ = -1;              // -1 the start platform, k row k, rows: the finish platform
    Phase phase_ = Phase::Approach;
    double phaseSince_ = 0.0;
    double panelSince_ = -1.0;
    bool hubPressed_ = false;
    Target target_;
    int jumps_ = 0;
    int falls_ = 0;
};

}  // namespace bf
