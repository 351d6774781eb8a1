/*
 * Builds the built-in pose clips and the bot state machine from one table, so clip names, state
 * names and lengths stay in step. A row added to the table yields a clip and a state, but
 * transitions are written by hand in botController.
 */
#include "platform/animation/StandardAnimations.h"

namespace bf {

namespace {
struct PoseClip {
    const char* name;
    float length;
    bool loop;
};
// A run cycle is two strides; a jump's pose lasts about as long as a bot's hop.
constexpr PoseClip kPoses[] = {{"Idle", 2.0f, true},  {"Run", 0.7f, true},    {"Jump", 0.6f, false},
                               {"Fall", 1.0f, true},  {"One", 2.0f, true},    {"Two", 2.0f, true},
                               {"Three", 2.0f, true}, {"Four", 2.0f, true}};
}  // namespace

float StandardAnimations::poseLength(const std::string& name) {
    for (const auto& p : kPoses)
        if (name == p.name) return p.length;
    return 1.0f;
}

std::vector<std::shared_ptr<AnimationClip>> StandardAnimations::poseClips() {
    std::vector<std::shared_ptr<AnimationClip>> out;
    for (const auto& p : kPoses) {
        auto clip = AnimationClip::create(p.name, p.length, p.loop);
        clip->setPose(p.name);
        out.push_back(std::move(clip));
    }
    return out;
}

std::shared_ptr<AnimatorController> StandardAnimations::botController() {
    auto c = AnimatorController::create("Bot");
    c->addBool("isMoving").addTrigger("Jump");
    // "Fall" and the numbered poses get states but no transitions leading into them.
    for (const auto& p : kPoses) c->addState(p.name);
    c->setDefaultState("Idle");
    c->addTransition("Idle", "Run", 0.1f).when(AnimatorCondition::isTrue("isMoving"));
    c->addTransition("Run", "Idle", 0.1f).when(AnimatorCondition::isFalse("isMoving"));
    // allowSelf lets a new trigger restart the jump while it is still playing.
    c->addAnyStateTransition("Jump", 0.05f).when(AnimatorCondition::trigger("Jump")).allowSelf();
    // The two exits test opposite values of isMoving, so once the 0.6 second clip has played one
    // of them applies.
    c->addTransition("Jump", "Run", 0.1f).afterExitTime(1.0f).when(AnimatorCondition::isTrue("isMoving"));
    c->addTransition("Jump", "Idle", 0.1f).afterExitTime(1.0f).when(AnimatorCondition::isFalse("isMoving"));
    return c;
}

}  // namespace bf
