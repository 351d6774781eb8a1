#pragma once
#include <string>
#include <vector>

#include "core/SceneAutopilot.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace bf {

/// Runs the Parkour course as a careful player would: it follows the course's route ("Course/Route",
/// points named Rnn plus what to do there), jumps where the route says, waits for the swinging
/// gates to open and for the windmills' bars to swing clear, rides the moving platforms, and after
/// a fall restarts from the saved checkpoint. On the win panel it goes back to the hub.
class ParkourAutopilot : public SceneAutopilot {
public:
    const char* name() const override { return "Parkour"; }
    bool applies() const override;
    void play(AutopilotInput& in) override;
    void sceneUnloading() override;
    void dumpState(nlohmann::json& out) const override;

private:
    struct Point {
        Vector3 position;
        char kind = 'W';  // W walk, J jump, G gate, S spinner, M moving platform
    };
    void readRoute();
    bool gateOpen(const Vector3& at) const;
    bool spinnerClear(const Vector3& at) const;
    GameObject* moverNear(const Vector3& at) const;

    std::vector<Point> route_;
    bool routeRead_ = false;
    int next_ = -1;
    enum class Ride { None, Boarding, Riding } ride_ = Ride::None;
    Handle<GameObject> mover_;
    Vector3 moverFar_;
    float stuckTime_ = 0.0f;
    float pressCooldown_ = 0.5f;
    float bestDistance_ = 0.0f;
    int restarts_ = 0;
    int jumps_ = 0;
    std::string waitingFor_;
};

}  // namespace bf
