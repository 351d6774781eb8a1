#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorController.h"

namespace bf {

/// The animations every scene can name without a file: the bots' pose clips and the "Bot" controller.
class StandardAnimations {
public:
    /// The pose clips "Idle", "Run", "Jump", "Fall", "One", "Two", "Three", "Four": no curves, a
    /// pose tag equal to the name; all loop except "Jump".
    static std::vector<std::shared_ptr<AnimationClip>> poseClips();
    /// The bot controller "Bot": states "Idle" (default), "Run", "Jump", "Fall", "One", "Two",
    /// "Three", "Four" playing the pose clips of the same names; parameters bool "isMoving" and
    /// trigger "Jump"; Idle -> Run when isMoving, Run -> Idle when not; any state -> Jump on Jump;
    /// Jump -> Run or Idle (by isMoving) once its clip has played.
    static std::shared_ptr<AnimatorController> botController();
    /// Length in seconds of the pose clip of that name (1 for names that are not pose clips).
    static float poseLength(const std::string& name);
};

}  // namespace bf
