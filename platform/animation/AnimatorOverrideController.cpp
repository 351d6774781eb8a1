/*
 * Presents a base controller with some clips swapped, by keeping its own copy of the base's lists.
 * The constructor and setClip() both end in refresh(), which copies the base again and then
 * applies the replacements, so later changes to the base show up only after the next refresh.
 */
#include "platform/animation/AnimatorOverrideController.h"

namespace bf {

AnimatorOverrideController::AnimatorOverrideController(std::shared_ptr<AnimatorController> base, std::string name)
    : AnimatorController(std::move(name)), base_(std::move(base)) {
    // Reads base_ because the parameter base has already been moved from.
    if (name_.empty()) name_ = (base_ ? base_->name() : std::string("Controller")) + " (Override)";
    refresh();
}

std::shared_ptr<AnimatorOverrideController> AnimatorOverrideController::create(std::shared_ptr<AnimatorController> base,
                                                                                std::string name) {
    return std::make_shared<AnimatorOverrideController>(std::move(base), std::move(name));
}

void AnimatorOverrideController::setClip(const std::string& originalClipName, std::shared_ptr<AnimationClip> clip) {
    if (clip) replacements_[originalClipName] = std::move(clip);
    else replacements_.erase(originalClipName);
    refresh();
}

std::shared_ptr<AnimationClip> AnimatorOverrideController::replacement(const std::string& originalClipName) const {
    auto it = replacements_.find(originalClipName);
    return it == replacements_.end() ? nullptr : it->second;
}

void AnimatorOverrideController::refresh() {
    touch();
    if (!base_) {
        states_.clear();
        parameters_.clear();
        transitions_.clear();
        defaultState_.clear();
        return;
    }
    states_ = base_->states();
    parameters_ = base_->parameters();
    transitions_ = base_->transitions();
    defaultState_ = base_->defaultState();
    // One lookup per state, by the base's clip name: with "Idle" replaced by a clip named "Walk"
    // and "Walk" by "Run", a state playing "Idle" gets "Walk", not "Run".
    for (auto& s : states_) {
        auto it = replacements_.find(s.clipName);
        if (it == replacements_.end()) continue;
        s.clip = it->second;
        s.clipName = it->second->name();
    }
}

}  // namespace bf
