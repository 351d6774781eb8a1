#pragma once
#include <string>

#include "core/SceneAutopilot.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector3.h"

namespace bf {

/// Plays the hub as a tour of the game: each visit it walks into the portal of the next built
/// mini-game, in the order 2, 3, 4, 5, 6 and round again. It first walks to the mat in front of
/// the portal, then straight in, and side-steps when a bot stands in its way. The tour position
/// is kept across scene loads (the autopilot lives for the whole run).
class HubAutopilot : public SceneAutopilot {
public:
    const char* name() const override { return "Hub"; }
    bool applies() const override;
    void play(AutopilotInput& in) override;
    void sceneUnloading() override;
    void dumpState(nlohmann::json& out) const override;

    /// The build index after `last` in the tour whose scene is built and whose portal is open
    /// (-1 when there is none).
    static int nextPortal(int last);
    /// The hub portal object of a build index, or nullptr.
    static GameObject* portalOf(int buildIndex);

    /// Distance in front of the portal of the mat the walk aims at first.
    float approach = 3.0f;

private:
    int lastVisited_ = 1;  // the tour starts with the first mini-game after the hub
    int target_ = -1;
    bool reachedMat_ = false;
    Vector3 lastPos_;
    float stuckFor_ = 0.0f;
    float sidestepFor_ = 0.0f;
    float sidestepSign_ = 1.0f;
    int visits_ = 0;
    int sidesteps_ = 0;
};

}  // namespace bf
