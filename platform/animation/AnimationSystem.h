#pragma once
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/AssetLibrary.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/ObjectId.h"

namespace bf {

class Animator;
class Animation;

/// The animation service: the clips and controllers known by name, and the per-frame step that
/// advances every enabled animator and clip player on an active object by the frame's game time
/// (so they stand still at time scale 0) after the every-frame moments. Animators go first, then
/// clip players, each in the order they were enabled.
///
/// Creating it registers the name resolvers of clips and controllers (scene settings naming them),
/// the bots' pose clips and the "Bot" controller; clips are read from <assets>/animations/<name>.json
/// and controllers from <assets>/animators/<name>.json on first use.
class AnimationSystem final : public EngineSystem {
public:
    /// assetsDir: the folder holding animations/ and animators/ (empty: the live engine's assets folder).
    explicit AnimationSystem(std::string assetsDir = "");
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    /// Clips known by name.
    AssetLibrary<AnimationClip>& clips() { return clips_; }
    /// Controllers known by name.
    AssetLibrary<AnimatorController>& controllers() { return controllers_; }

    /// After the agents; advances every animator, then every clip player, by the frame's game time.
    int order() const override { return 50; }
    void afterUpdate(float dt) override;
    /// Adds "animation": {"animators": [{path, controller, state, normalizedTime, bools}],
    /// "players": [{path, playing}]}, in the objects' creation order.
    void dumpState(nlohmann::json& out) override;

    /// Used by the components when they become enabled and active, and when they stop.
    void attach(Animator* a);
    void detach(Animator* a);
    void attach(Animation* a);
    void detach(Animation* a);

private:
    AssetLibrary<AnimationClip> clips_;
    AssetLibrary<AnimatorController> controllers_;
    std::vector<ObjectId> animators_;
    std::vector<ObjectId> players_;
    std::vector<ObjectId> scratch_;
};

}  // namespace bf
