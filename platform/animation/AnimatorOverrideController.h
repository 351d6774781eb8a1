#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/animation/AnimatorController.h"

namespace bf {

/// A controller built at run time from a base controller, playing other clips in its states: every
/// state of the base that plays the clip named "Idle" plays the replacement instead. State names,
/// parameters and transitions are the base's (as they are when the override is made or refreshed).
class AnimatorOverrideController : public AnimatorController {
public:
    /// An override of base; the name defaults to the base's name followed by " (Override)".
    explicit AnimatorOverrideController(std::shared_ptr<AnimatorController> base, std::string name = "");
    /// Shared handle to a new override (it can be given to any animator).
    static std::shared_ptr<AnimatorOverrideController> create(std::shared_ptr<AnimatorController> base,
                                                              std::string name = "");

    /// The controller this one overrides.
    const std::shared_ptr<AnimatorController>& baseController() const { return base_; }
    /// Plays clip wherever the base plays the clip named originalClipName; nullptr restores the original.
    void setClip(const std::string& originalClipName, std::shared_ptr<AnimationClip> clip);
    /// The replacement of a base clip name, or nullptr.
    std::shared_ptr<AnimationClip> replacement(const std::string& originalClipName) const;
    /// Every replacement by base clip name.
    const std::map<std::string, std::shared_ptr<AnimationClip>>& replacements() const { return replacements_; }
    /// Takes the base's current states, parameters and transitions again.
    void refresh();

private:
    std::shared_ptr<AnimatorController> base_;
    std::map<std::string, std::shared_ptr<AnimationClip>> replacements_;
};

}  // namespace bf
