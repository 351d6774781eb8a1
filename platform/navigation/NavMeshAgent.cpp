#include "platform/navigation/NavMeshAgent.h"

#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/navigation/NavigationSystem.h"

BF_ENUM_NAMES(bf::NavAvoidanceQuality, "None", "Low", "Medium", "Good", "High")

namespace bf {

namespace {
NavigationSystem* navigationOf(const Component& c) { return c.engine().system<NavigationSystem>(); }
NavigationWorld* worldOf(const Component& c) {
    NavigationSystem* s = navigationOf(c);
    return s ? &s->world() : nullptr;
}
}  // namespace

void NavMeshAgent::reflect(TypeBuilder<NavMeshAgent>& t) {
    t.field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("autoBraking", &NavMeshAgent::autoBraking)
        .field("autoRepath", &NavMeshAgent::autoRepath)
        .field("avoidancePriority", &NavMeshAgent::avoidancePriority)
        .field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
        .field("areaMask", &NavMeshAgent::areaMask)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation);
}
BF_REGISTER_COMPONENT(NavMeshAgent)

NavAgentParams NavMeshAgent::params() const {
    NavAgentParams p;
    p.radius = radius;
    p.height = height;
    p.speed = speed;
    p.angularSpeed = angularSpeed;
    p.acceleration = acceleration;
    p.stoppingDistance = stoppingDistance;
    p.autoBraking = autoBraking;
    p.autoRepath = autoRepath;
    p.avoidancePriority = avoidancePriority;
    p.avoidanceQuality = obstacleAvoidanceType;
    p.areaMask = areaMask;
    return p;
}

void NavMeshAgent::onEnable() {
    NavigationSystem* s = navigationOf(*this);
    if (!s) {
        Log::once(this, "nav", LogLevel::Error, "NavMeshAgent: no navigation service");
        return;
    }
    s->addAgent(this);
    if (!s->world().hasMesh() || s->world().isAgent(agentId)) return;
    agentId = s->world().addAgent(transform()->position() - Vector3(0, baseOffset, 0), params());
    syncedVersion = transform()->version();
}

void NavMeshAgent::onDisable() {
    if (NavigationWorld* w = worldOf(*this); w && w->isAgent(agentId)) w->removeAgent(agentId);
    agentId = {};
}

void NavMeshAgent::onDestroy() {
    onDisable();
    if (NavigationSystem* s = navigationOf(*this)) s->removeAgent(this);
}

void NavMeshAgent::applySettings() {
    if (NavigationWorld* w = worldOf(*this); w && w->isAgent(agentId)) w->setAgentParams(agentId, params());
}

bool NavMeshAgent::usable() const {
    NavigationWorld* w = worldOf(*this);
    return enabled() && gameObject()->activeInHierarchy() && w && w->isAgent(agentId) && w->agentOnNavMesh(agentId);
}

bool NavMeshAgent::setDestination(const Vector3& point) {
    NavigationWorld* w = worldOf(*this);
    if (!w || !w->isAgent(agentId)) {
        Log::once(this, "dest", LogLevel::Warning,
                  "SetDestination can only be called on an active agent that has been placed on a NavMesh (" +
                      gameObject()->name() + ")");
        return false;
    }
    return w->setAgentDestination(agentId, point);
}

Vector3 NavMeshAgent::destination() const {
    NavigationWorld* w = worldOf(*this);
    return w && w->isAgent(agentId) ? w->agentDestination(agentId) : transform()->position();
}

float NavMeshAgent::remainingDistance() const {
    NavigationWorld* w = worldOf(*this);
    return w && w->isAgent(agentId) ? w->agentRemainingDistance(agentId) : std::numeric_limits<float>::infinity();
}

bool NavMeshAgent::pathPending() const {
    NavigationWorld* w = worldOf(*this);
    return w && w->isAgent(agentId) && w->agentPathPending(agentId);
}

bool NavMeshAgent::hasPath() const {
    NavigationWorld* w = worldOf(*this);
    return w && w->isAgent(agentId) && w->agentHasPath(agentId);
}

Vector3 NavMeshAgent::velocity() const {
    NavigationWorld* w = worldOf(*this);
    return w && w->isAgent(agentId) ? w->agentVelocity(agentId) : Vector3{};
}

Vector3 NavMeshAgent::desiredVelocity() const {
    NavigationWorld* w = worldOf(*this);
    return w && w->isAgent(agentId) ? w->agentDesiredVelocity(agentId) : Vector3{};
}

bool NavMeshAgent::isOnNavMesh() const {
    NavigationWorld* w = worldOf(*this);
    return w && w->isAgent(agentId) && w->agentOnNavMesh(agentId);
}

bool NavMeshAgent::isStopped() const {
    NavigationWorld* w = worldOf(*this);
    return w && w->isAgent(agentId) && w->agentStopped(agentId);
}

void NavMeshAgent::setIsStopped(bool stopped) {
    if (NavigationWorld* w = worldOf(*this); w && w->isAgent(agentId)) w->setAgentStopped(agentId, stopped);
}

bool NavMeshAgent::warp(const Vector3& point) {
    NavigationWorld* w = worldOf(*this);
    if (!w || !w->isAgent(agentId)) return false;
    bool ok = w->warpAgent(agentId, point);
    if (ok) {
        transform()->setPosition(w->agentPosition(agentId) + Vector3(0, baseOffset, 0));
        syncedVersion = transform()->version();
    }
    return ok;
}

void NavMeshAgent::resetPath() {
    if (NavigationWorld* w = worldOf(*this); w && w->isAgent(agentId)) w->resetAgentPath(agentId);
}

}  // namespace bf
