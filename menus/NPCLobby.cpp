/*
 * Walks a hub bot between random points and adds hops: start caches the agent and animator and
 * picks a first target, then update handles the animation flag, new targets and the hop. A hop
 * changes the agent's baseOffset while its destination stays in force. Two clocks govern it:
 * airTime_ shapes the lift over jumpDuration, and the scheduled ResetJump allows the next hop.
 */
#include "menus/NPCLobby.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/math/Mathf.h"
#include "platform/navigation/NavAreas.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMesh.h"

namespace bf {

void NPCLobby::reflect(TypeBuilder<NPCLobby>& t) {
    t.field("wanderSpeed", &NPCLobby::wanderSpeed)
        .field("wanderRange", &NPCLobby::wanderRange)
        .field("agent", &NPCLobby::agent)
        .field("animator", &NPCLobby::animator)
        .field("timer", &NPCLobby::timer)
        .field("wanderInterval", &NPCLobby::wanderInterval)
        .field("isGrounded", &NPCLobby::isGrounded)
        .field("jumpAreaMask", &NPCLobby::jumpAreaMask)
        .field("jumpHeight", &NPCLobby::jumpHeight)
        .field("jumpDuration", &NPCLobby::jumpDuration)
        .op("ResetJump", &NPCLobby::ResetJump)
        .op("SetNewDestination", &NPCLobby::SetNewDestination);
}
BF_REGISTER_COMPONENT(NPCLobby)

void NPCLobby::awake() {
    int area = NavMesh::GetAreaFromName("Jump");
    jumpAreaMask = NavAreas::mask(area);
}

void NPCLobby::start() {
    agent = Handle<NavMeshAgent>(gameObject()->getComponent<NavMeshAgent>());
    animator = Handle<Animator>(gameObject()->getComponent<Animator>());
    if (NavMeshAgent* a = agent.get()) {
        a->speed = wanderSpeed;
        a->applySettings();
    }
    SetNewDestination();
}

void NPCLobby::SetNewDestination() {
    NavMeshAgent* a = agent.get();
    if (!a) return;
    // With wanderRange 10 the random point is up to 10 away and the sample may shift it by up to
    // 10 more, so a destination can lie almost 20 units off.
    Vector3 point = transform()->position() + Random::insideUnitSphere() * wanderRange;
    if (auto hit = NavMesh::SamplePosition(point, wanderRange, NavMesh::AllAreas)) a->setDestination(hit->position);
}

bool NPCLobby::onJumpArea() const {
    if (jumpAreaMask == 0) return false;
    NavMeshAgent* a = agent.get();
    // Takes the hop's lift back out: sampling from 0.8 above the mesh would miss it, as the search
    // reaches only 0.5.
    Vector3 feet = transform()->position() - Vector3(0.0f, a ? a->baseOffset : 0.0f, 0.0f);
    auto hit = NavMesh::SamplePosition(feet, 0.5f, jumpAreaMask);
    return hit && (hit->mask & jumpAreaMask) != 0;
}

void NPCLobby::update() {
    const float dt = Engine::get().deltaTime();
    timer += dt;
    NavMeshAgent* a = agent.get();
    if (!a) return;
    if (Animator* anim = animator.get()) anim->setBool("isMoving", a->velocity().magnitude() > 0.1f);
    if (timer >= wanderInterval || a->remainingDistance() < 0.5f) {
        SetNewDestination();
        // Restarts even if no mesh point was found; a bot that has already arrived then tries
        // again on the next update.
        timer = 0.0f;
    }
    // A hop when the bot steps onto a "Jump" area while walking somewhere.
    if (isGrounded && a->remainingDistance() > 0.5f) {
        bool onJump = onJumpArea();
        // Only the change from off to on starts a hop. The flag is frozen while isGrounded is
        // false, so a bot still on the area afterwards must first be seen off it.
        if (onJump && !wasOnJumpArea_) startJump();
        wasOnJumpArea_ = onJump;
    }
    if (airTime_ >= 0.0f) {
        airTime_ += dt;
        float t = jumpDuration > 0.0f ? airTime_ / jumpDuration : 1.0f;
        if (t >= 1.0f) {
            // The last step before t reaches 1 leaves a small lift, so the offset is set to
            // exactly 0.
            a->baseOffset = 0.0f;
            airTime_ = -1.0f;
        } else {
            // Half a sine wave: with jumpHeight 1 and jumpDuration 0.6, 0.15 s gives a lift of
            // about 0.71 and 0.3 s the peak of 1.
            a->baseOffset = jumpHeight * std::sin(Mathf::PI * t);
        }
    }
}

void NPCLobby::startJump() {
    if (Animator* anim = animator.get()) anim->setTrigger("Jump");
    isGrounded = false;
    airTime_ = 0.0f;
    // Keep jumpDuration below this one second: isGrounded alone gates the next hop, which would
    // restart airTime_ in mid-air.
    invoke("ResetJump", 1.0f);
}

void NPCLobby::ResetJump() { isGrounded = true; }

}  // namespace bf
