// Navigation agents: their slots, the Detour crowd that moves them, arriving, stopping and
// re-planning, and the agent settings and state.
#include "platform/navigation/NavigationWorldImpl.h"

#include "platform/engine/Log.h"
#include "platform/engine/Slots.h"
#include "platform/math/Mathf.h"

namespace bf {

using namespace nav_internal;

namespace {

// Ignores height: index 1 of a Detour point is y, so points on two floors above each other are at
// distance zero.
float horizontalDistance(const float* a, const float* b) {
    const float dx = a[0] - b[0];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

// True while the agent waits for a path it has nothing to follow in place of. The targetReplan
// flag splits the planning states between this and pathReady, so the two are not true together.
bool targetPending(const dtCrowdAgent* ag) {
    const bool planning = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    // A re-plan keeps following the old path, so it is not "pending" to the game.
    return planning && !ag->targetReplan;
}

// An agent off the mesh has no path to follow whatever its target state, hence the walking test
// first.
bool pathReady(const dtCrowdAgent* ag) {
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) return true;
    const bool planning = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    return planning && ag->targetReplan;
}

}  // namespace

// Builds the complete crowd parameters from a slot; maxSpeed and avoid come separately because
// update changes them from step to step. filterSlot must already match the area mask, as it is
// copied into queryFilterType. The lower bounds keep zero or negative sizes and negative speeds
// out of the crowd.
inline dtCrowdAgentParams NavigationWorld::Impl::crowdParams(const AgentSlot& s, float maxSpeed, bool avoid) const {
    dtCrowdAgentParams p{};
    p.radius = std::max(s.params.radius, 0.01f);
    p.height = std::max(s.params.height, 0.01f);
    p.maxAcceleration = std::max(s.params.acceleration, 0.0f);
    p.maxSpeed = std::max(maxSpeed, 0.0f);
    // Both ranges grow with the agent: at radius 0.5 it looks for neighbours and walls within 4
    // units and shortens its path within 15.
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    // Less important agents (higher numbers) keep more apart from the others.
    p.separationWeight = 2.0f * static_cast<float>(std::clamp(s.params.avoidancePriority, 0, 99)) / 99.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    const bool avoids = avoid && s.params.avoidanceQuality != NavAvoidanceQuality::None;
    if (avoids) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // The crowd's sets count from 0, one below the quality number. The clamp stops a quality of 0
    // from becoming 255 in the unsigned char.
    p.obstacleAvoidanceType =
        static_cast<unsigned char>(std::max(static_cast<int>(s.params.avoidanceQuality) - 1, 0));
    p.queryFilterType = static_cast<unsigned char>(s.filterSlot);
    p.userData = nullptr;
    return p;
}

// Makes an empty crowd on the current mesh; the old one must have been released first, or slots
// would keep indices into a crowd that is gone. On failure crowd stays null, and insertAgent then
// does nothing.
void NavigationWorld::Impl::createCrowd(int capacity) {
    // The crowd sizes its neighbour grid and search box by the largest radius, so live agents
    // wider than the mesh's own agent radius count too.
    float maxRadius = std::max(settings.agentRadius, 0.1f);
    for (const AgentSlot& s : slots) {
        if (s.alive) maxRadius = std::max(maxRadius, s.params.radius);
    }
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, maxRadius, mesh.get())) {
        Log::error("Navigation: could not create the agent crowd");
        crowd.reset();
        return;
    }
    crowdCapacity = capacity;
    crowdUsed = 0;
    // Avoidance qualities Low, Medium, Good, High.
    const unsigned char divs[4] = {5, 5, 5, 7};
    const unsigned char rings[4] = {1, 2, 2, 2};
    const unsigned char depth[4] = {1, 1, 2, 3};
    for (int q = 0; q < 4; ++q) {
        // Set 0 is itself rewritten in the first pass, which does no harm to the later copies: the
        // four fields changed here are assigned again each time.
        dtObstacleAvoidanceParams params = *crowd->getObstacleAvoidanceParams(0);
        params.velBias = 0.5f;
        params.adaptiveDivs = divs[q];
        params.adaptiveRings = rings[q];
        params.adaptiveDepth = depth[q];
        crowd->setObstacleAvoidanceParams(q, &params);
    }
    // A new crowd starts with default filters, so the masks already handed out are written into it
    // again and the slots' filterSlot numbers stay valid.
    refreshFilters();
}

// Takes every agent out of the crowd, remembering position and velocity.
void NavigationWorld::Impl::releaseCrowd() {
    if (!crowd) return;
    for (AgentSlot& s : slots) {
        if (s.crowdIndex < 0) continue;
        const dtCrowdAgent* ag = crowd->getAgent(s.crowdIndex);
        s.position = v3(ag->npos);
        // An agent off the mesh has no meaningful velocity to carry over. insertAgent gives the
        // saved one back, so a rebuild does not bring moving agents to a halt.
        s.savedVelocity = ag->state == DT_CROWDAGENT_STATE_WALKING ? v3(ag->vel) : Vector3();
        s.crowdIndex = -1;
    }
    crowd.reset();
    crowdCapacity = 0;
    crowdUsed = 0;
}

// Moves the agents into a crowd of another size. Destinations are requested again, since the paths
// are lost with the old crowd; without a mesh the agents live on as slots alone.
inline void NavigationWorld::Impl::recreateCrowd(int capacity) {
    releaseCrowd();
    if (!mesh) return;
    createCrowd(capacity);
    for (AgentSlot& s : slots) {
        if (s.alive && s.enabled) insertAgent(s, true);
    }
}

// Puts the crowd agent at the mesh point nearest position, or off the mesh there.
inline void NavigationWorld::Impl::place(AgentSlot& s, const Vector3& position) {
    dtCrowdAgent* ag = crowdAgent(s);
    if (!ag) return;
    const NearestPolyQuery hit = nearest(position, snapDistance(s.params), s.params.areaMask);
    if (hit.found()) {
        const Vector3 at = hit.position();
        // The corridor and npos must name the same point, because the crowd plans and moves from
        // the corridor.
        ag->corridor.reset(hit.ref(), f3(at));
        dtVcopy(ag->npos, f3(at));
        ag->state = DT_CROWDAGENT_STATE_WALKING;
    } else {
        // Polygon reference 0 is Detour's null. The asked position is still kept, so agentPosition
        // reports where the agent was put.
        ag->corridor.reset(0, f3(position));
        dtVcopy(ag->npos, f3(position));
        ag->state = DT_CROWDAGENT_STATE_INVALID;
    }
    // What the crowd cached around the old spot (walls, neighbours, corners, velocities) would
    // otherwise steer the agent's next step.
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0.0f;
    ag->targetReplanTime = 0.0f;
    ag->nneis = 0;
    ag->ncorners = 0;
    ag->desiredSpeed = 0.0f;
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->disp, 0, 0, 0);
    // Drops the crowd's target but leaves hasDestination alone, so callers that want the journey
    // to go on must request the destination again.
    crowd->resetMoveTarget(s.crowdIndex);
    s.arrived = false;
    // The new epoch outdates the remembered path tail, and the new stamp outdates the cached
    // remaining distances.
    ++s.pathEpoch;
    ++stamp;
}

// Asks the crowd for a path to the slot's destination (if the agent stands on the mesh).
inline bool NavigationWorld::Impl::requestDestination(AgentSlot& s, const Vector3& point) {
    dtCrowdAgent* ag = crowdAgent(s);
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    // The target is projected onto polygons of the agent's own areas; a point too far from them is
    // refused and the former destination stays as it was.
    const NearestPolyQuery hit = nearest(point, projectionDistance(s.params), s.params.areaMask);
    if (!hit.found()) return false;
    const Vector3 at = hit.position();
    if (!crowd->requestMoveTarget(s.crowdIndex, hit.ref(), f3(at))) return false;
    // The slot changes after the crowd has accepted the request, and it keeps the projected point,
    // not the one asked for.
    s.destination = at;
    s.hasDestination = true;
    s.arrived = false;
    ++s.pathEpoch;
    ++stamp;
    return true;
}

// Puts a slot's agent into the crowd at its stored position. Calling it without a crowd, or for an
// agent already inside, changes nothing. keepDestination is for rebuilds: the old destination is
// requested again if autoRepath allows it, and dropped otherwise.
void NavigationWorld::Impl::insertAgent(AgentSlot& s, bool keepDestination) {
    if (!crowd || s.crowdIndex >= 0) return;
    if (crowdUsed >= crowdCapacity) {
        // Doubling ends the recursion: the agents of a full crowd and this one fit into twice the
        // capacity.
        recreateCrowd(crowdCapacity * 2);  // inserts this agent too
        return;
    }
    // Must come before crowdParams, which copies the slot number.
    s.filterSlot = filterSlotFor(s.params.areaMask);
    const dtCrowdAgentParams p = crowdParams(s, s.params.speed, true);
    const int idx = crowd->addAgent(f3(s.position), &p);
    if (idx < 0) {
        Log::error("Navigation: could not add an agent to the crowd");
        return;
    }
    s.crowdIndex = idx;
    ++crowdUsed;
    // Replaces the crowd's own choice of starting polygon with one found by the agent's snap
    // distance and area mask.
    place(s, s.position);
    if (dtCrowdAgent* ag = crowdAgent(s); ag && ag->state == DT_CROWDAGENT_STATE_WALKING) {
        // Has to follow place, which sets the velocity to zero.
        dtVcopy(ag->vel, f3(s.savedVelocity));
    }
    s.savedVelocity = Vector3();
    if (s.hasDestination) {
        const bool replan = keepDestination && s.params.autoRepath;
        if (!replan || !requestDestination(s, s.destination)) {
            // Off the mesh the destination waits for the agent to be put back.
            dtCrowdAgent* ag = crowdAgent(s);
            // A destination that fails from a walking agent is unreachable on this mesh and is
            // forgotten. If the agent itself is off the mesh it is kept, and setAgentPosition or
            // warpAgent requests it again.
            if (!replan || !ag || ag->state == DT_CROWDAGENT_STATE_WALKING) s.hasDestination = false;
        }
    }
}

// The position is copied out before removal, as the crowd may give the index to another agent;
// agentPosition and a later insertAgent rely on the copy.
inline void NavigationWorld::Impl::takeOutOfCrowd(AgentSlot& s) {
    if (s.crowdIndex < 0 || !crowd) return;
    const dtCrowdAgent* ag = crowd->getAgent(s.crowdIndex);
    s.position = v3(ag->npos);
    crowd->removeAgent(s.crowdIndex);
    s.crowdIndex = -1;
    --crowdUsed;
    ++stamp;
}

// Distance left along the agent's path. The crowd keeps the next few corners; the length of the
// path beyond the last of them is remembered and worked out again only when that corner changes
// (or every so often, as the crowd may shorten the path further ahead).
inline float NavigationWorld::Impl::remainingDistance(const AgentSlot& s, const dtCrowdAgent* ag) const {
    // The stamp moves on when agents or paths change, so repeated questions between two changes
    // cost one comparison.
    if (s.remainingStamp == stamp) return s.remaining;
    s.remainingStamp = stamp;
    // The crowd has not worked out corners yet, so the straight distance to the end of the
    // corridor stands in.
    if (ag->ncorners == 0) return s.remaining = dtVdist(ag->npos, ag->corridor.getTarget());
    float sum = dtVdist(ag->npos, &ag->cornerVerts[0]);
    for (int i = 1; i < ag->ncorners; ++i) sum += dtVdist(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
    // The last known corner is the end of the path, so nothing lies beyond it.
    if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) return s.remaining = sum;

    const float* last = &ag->cornerVerts[(ag->ncorners - 1) * 3];
    // The remembered tail counts if it is recent, belongs to this path and starts at the same
    // corner, within 0.0001 units (the test is on the square).
    if (s.tailAge < kTailRefreshUpdates && s.tailEpoch == s.pathEpoch && dtVdistSqr(s.tailFrom, last) < 1e-8f) {
        return s.remaining = sum + s.tailLength;
    }
    static thread_local std::vector<Vector3> corners;
    corners.clear();
    const float full = straightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                    ag->corridor.getPathCount(), &corners);
    s.tailEpoch = s.pathEpoch - 1;  // invalid unless the crowd's last corner is found below
    float tail = 0.0f;
    // Adds segments from the end backwards until the crowd's last corner turns up. With corners at
    // 0, 4, 10 and 15 on a line and the last one at 4, the tail grows from 5 to 11 and 11 is
    // stored.
    for (size_t i = corners.size(); i-- > 1;) {
        tail += Vector3::distance(corners[i - 1], corners[i]);
        if (dtVdistSqr(f3(corners[i - 1]), last) < 1e-8f) {
            dtVcopy(s.tailFrom, last);
            s.tailLength = tail;
            s.tailEpoch = s.pathEpoch;
            s.tailAge = 0;
            break;
        }
    }
    // The full length is right even if the corner was not found; then the tail is simply worked
    // out again next time.
    return s.remaining = full;
}

// Marks the agent as arrived and halts it. Called with remaining within arriveDistance; with a
// stopping distance of 2 and 1.9 left the agent halts where it is, as the step below is for
// distances above stoppingDistance.
inline void NavigationWorld::Impl::arrive(AgentSlot& s, dtCrowdAgent* ag, float remaining) {
    s.arrived = true;
    if (remaining > s.params.stoppingDistance) {
        // No real stopping distance: step onto the end of the path.
        float target[3];
        dtVcopy(target, ag->corridor.getTarget());
        // Moving through the corridor keeps the agent on the mesh, and npos is then read back so
        // the two agree.
        ag->corridor.movePosition(target, query.get(), crowd->getFilter(ag->params.queryFilterType));
        dtVcopy(ag->npos, ag->corridor.getPos());
    }
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    // The position may have changed, so distances cached before this are out of date.
    ++stamp;
}

// Advances the agents by one step in three parts: a speed limit for each walking agent, the
// crowd's own update, then corrections for stopped and arrived agents and a check for new
// arrivals.
inline void NavigationWorld::Impl::update(float dt) {
    // Written as a negation so that a NaN dt is turned away along with zero and negative ones.
    if (!(dt > 0.0f) || !crowd) return;
    for (AgentSlot& s : slots) {
        dtCrowdAgent* ag = crowdAgent(s);
        if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        float maxSpeed = s.params.speed;
        bool avoid = true;
        if (s.stopped) {
            maxSpeed = 0.0f;
            avoid = false;
            // Remembered because the crowd pushes overlapping agents apart even at speed zero; the
            // agent is put back here after the step.
            s.stopPosition = v3(ag->npos);
        } else if (s.hasDestination && pathReady(ag)) {
            const float remaining = remainingDistance(s, ag);
            // The margin keeps an agent standing at the edge of the arrival distance from
            // switching between arrived and moving when it is nudged.
            if (s.arrived && remaining > arriveDistance(s) + kResumeMargin) s.arrived = false;
            if (!s.arrived && remaining <= arriveDistance(s)) arrive(s, ag, remaining);
            if (s.arrived) {
                maxSpeed = 0.0f;
                avoid = false;
            } else {
                const float left = std::max(remaining - s.params.stoppingDistance, 0.0f);
                if (s.params.autoBraking && s.params.acceleration > 0.0f) {
                    // The highest speed from which the agent can still brake in the distance left,
                    // v = sqrt(2ad): with acceleration 8 and 4 units left it is 8, with 1 unit
                    // left it is 4.
                    maxSpeed = std::min(maxSpeed, std::sqrt(2.0f * s.params.acceleration * left));
                }
                // Limits the step to the distance left: 0.1 units at dt 0.02 allow a speed of 5.
                // The kArriveEpsilon floor keeps the limit above zero so the agent does not stall
                // just short.
                maxSpeed = std::min(maxSpeed, std::max(left, kArriveEpsilon) / dt);
                // DetourCrowd slows agents within two radii of the path end by itself; undo that so
                // the braking above (or none) is what happens.
                if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
                    const float slowRadius = ag->params.radius * 2.0f;
                    const float d = horizontalDistance(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]);
                    // At radius 0.5 and 0.25 from the end the crowd multiplies the speed by 0.25,
                    // so a limit of 4 is raised to 16 first (if kMinCrowdSlowdown is no larger
                    // than 0.25). That minimum also prevents a division by zero at the end point.
                    if (d < slowRadius) maxSpeed /= std::max(d / slowRadius, kMinCrowdSlowdown);
                }
            }
        }
        const dtCrowdAgentParams p = crowdParams(s, maxSpeed, avoid);
        crowd->updateAgentParameters(s.crowdIndex, &p);
    }

    crowd->update(dt, nullptr);
    // The crowd has moved the agents, so the second loop must not reuse distances from the first.
    ++stamp;

    for (AgentSlot& s : slots) {
        dtCrowdAgent* ag = crowdAgent(s);
        if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        // Ages the remembered tail, so that remainingDistance measures it afresh after
        // kTailRefreshUpdates steps.
        ++s.tailAge;
        if (s.stopped) {
            // Others may have pushed it: stopped agents stay put.
            ag->corridor.movePosition(f3(s.stopPosition), query.get(), crowd->getFilter(ag->params.queryFilterType));
            dtVcopy(ag->npos, ag->corridor.getPos());
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
        } else if (s.arrived) {
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
        } else if (s.hasDestination && pathReady(ag)) {
            // Checked after the move as well, so an arrival shows in the same update that reached
            // it.
            const float remaining = remainingDistance(s, ag);
            if (remaining <= arriveDistance(s)) arrive(s, ag, remaining);
        }
    }
}

// ---- agents ----

NavAgentId NavigationWorld::addAgent(const Vector3& position, const NavAgentParams& params) {
    // Works without a mesh too: the agent then exists as a slot with a position, and the next
    // build puts it into the crowd.
    Impl& m = *impl_;
    const uint32_t index = takeSlot(m.slots, m.freeSlots);
    // Taken after takeSlot, which may grow the list and so move its elements.
    AgentSlot& s = m.slots[index];
    const uint32_t generation = s.generation;
    s.params = params;
    s.position = position;
    ++m.liveAgents;
    m.insertAgent(s, false);
    return {index, generation};
}

bool NavigationWorld::removeAgent(NavAgentId id) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s) return false;
    // Leaves the crowd while the slot still holds its crowd index; the slot becomes free for reuse
    // after that.
    m.takeOutOfCrowd(*s);
    s->alive = false;
    --m.liveAgents;
    m.freeSlots.push_back(id.index);
    return true;
}

bool NavigationWorld::isAgent(NavAgentId id) const { return impl_->slot(id) != nullptr; }
int NavigationWorld::agentCount() const { return impl_->liveAgents; }

// An unknown id gets default parameters, not an error.
NavAgentParams NavigationWorld::agentParams(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    return s ? s->params : NavAgentParams();
}

void NavigationWorld::setAgentParams(NavAgentId id, const NavAgentParams& params) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s) return;
    s->params = params;
    // Resolved before crowdParams reads it, so a new area mask takes effect at once.
    s->filterSlot = m.filterSlotFor(params.areaMask);
    if (m.crowdAgent(*s)) {
        // Full speed and avoidance are provisional: the next update replaces them for agents that
        // are stopped, arrived or braking.
        const dtCrowdAgentParams p = m.crowdParams(*s, params.speed, true);
        m.crowd->updateAgentParameters(s->crowdIndex, &p);
    }
    ++m.stamp;
}

// Disabling takes the agent out of the crowd and forgets its destination, but the slot, its
// parameters and its last position remain. Enabling inserts it again at that position.
void NavigationWorld::setAgentEnabled(NavAgentId id, bool enabled) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    if (enabled) {
        m.insertAgent(*s, false);
    } else {
        m.takeOutOfCrowd(*s);
        s->hasDestination = false;
        s->arrived = false;
    }
}

bool NavigationWorld::agentEnabled(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    return s && s->enabled;
}

// Stopping keeps the destination and the path, so clearing the flag lets update carry on along the
// same way. Velocities are cleared here because the next update may be some time off.
void NavigationWorld::setAgentStopped(NavAgentId id, bool stopped) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s) return;
    s->stopped = stopped;
    if (dtCrowdAgent* ag = m.crowdAgent(*s); ag && stopped) {
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }
}

bool NavigationWorld::agentStopped(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    return s && s->stopped;
}

// False for an unknown id, for an agent not standing on the mesh, or when no allowed polygon is
// near the point; an earlier destination then stays in force.
bool NavigationWorld::setAgentDestination(NavAgentId id, const Vector3& point) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    return s && m.requestDestination(*s, point);
}

Vector3 NavigationWorld::agentDestination(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    if (!s) return Vector3();
    // Gives the projected point that requestDestination stored; without a destination the agent's
    // own position answers.
    return s->hasDestination ? s->destination : agentPosition(id);
}

void NavigationWorld::resetAgentPath(NavAgentId id) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s) return;
    // Cleared even for an agent outside the crowd, so a destination waiting for a return to the
    // mesh is dropped as well.
    s->hasDestination = false;
    s->arrived = false;
    if (m.crowdAgent(*s)) m.crowd->resetMoveTarget(s->crowdIndex);
    ++s->pathEpoch;
    ++m.stamp;
}

// False during a re-plan, when agentHasPath is the one that answers true.
bool NavigationWorld::agentPathPending(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    return ag && s->hasDestination && ag->state == DT_CROWDAGENT_STATE_WALKING && targetPending(ag);
}

bool NavigationWorld::agentHasPath(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    return ag && s->hasDestination && pathReady(ag);
}

// Invalid also covers a path still being planned, so agentPathPending tells waiting from failure.
NavPathStatus NavigationWorld::agentPathStatus(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    if (!ag || !s->hasDestination || !pathReady(ag)) return NavPathStatus::Invalid;
    return ag->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavigationWorld::agentRemainingDistance(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    // Infinity while disabled or still planning means that a test for a small distance cannot take
    // an unplanned journey for a finished one. Having no destination counts as nothing left, 0.
    if (!s || !s->enabled) return Mathf::Infinity;
    if (!s->hasDestination) return 0.0f;
    const dtCrowdAgent* ag = impl_->crowdAgent(*s);
    if (!ag || !pathReady(ag)) return Mathf::Infinity;
    return impl_->remainingDistance(*s, ag);
}

std::vector<Vector3> NavigationWorld::agentPathCorners(NavAgentId id) const {
    std::vector<Vector3> corners;
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    if (!ag || !s->hasDestination || !pathReady(ag)) return corners;
    // Works the corners out from the whole corridor, as the crowd itself holds just the next few.
    impl_->straightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                        &corners);
    return corners;
}

Vector3 NavigationWorld::agentVelocity(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    if (!ag || s->stopped || ag->state != DT_CROWDAGENT_STATE_WALKING) return Vector3();
    return v3(ag->vel);
}

// The velocity the agent wants for following its path, before avoidance of others bends it;
// agentVelocity gives the actual one.
Vector3 NavigationWorld::agentDesiredVelocity(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    if (!ag || s->stopped || ag->state != DT_CROWDAGENT_STATE_WALKING) return Vector3();
    return v3(ag->dvel);
}

Vector3 NavigationWorld::agentPosition(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    if (!s) return Vector3();
    const dtCrowdAgent* ag = impl_->crowdAgent(*s);
    // The crowd holds the current position while the agent is in it; the slot's copy is refreshed
    // on leaving.
    return ag ? v3(ag->npos) : s->position;
}

// Tries to slide an agent a short way along its corridor, which keeps the path; otherwise it
// places the agent afresh and plans again. Outside the crowd the position is merely stored for the
// next insertion.
void NavigationWorld::setAgentPosition(NavAgentId id, const Vector3& position) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s) return;
    dtCrowdAgent* ag = m.crowdAgent(*s);
    if (!ag) {
        s->position = position;
        return;
    }
    // Writing back nearly the same position would otherwise cost the agent its cached distances
    // and walls.
    if (Vector3::distance(position, v3(ag->npos)) < kMoveEpsilon) return;
    const float radius = std::max(s->params.radius, 0.01f);
    if (ag->state == DT_CROWDAGENT_STATE_WALKING && horizontalDistance(f3(position), ag->npos) <= 2.0f * radius) {
        // A small move: slide over the mesh, keeping the path.
        float target[3];
        dtVcopy(target, f3(position));
        ag->corridor.movePosition(target, m.query.get(), m.crowd->getFilter(ag->params.queryFilterType));
        const float* at = ag->corridor.getPos();
        // The slide stops at walls, so it counts only if it ended near the goal: with radius 0.5,
        // moves up to 1 unit are tried and kept when they end within 0.25 horizontally. A failed
        // slide has already moved the corridor, which place below resets.
        if (horizontalDistance(at, target) <= 0.5f * radius && std::fabs(at[1] - target[1]) <= Impl::snapDistance(s->params)) {
            dtVcopy(ag->npos, at);
            ag->boundary.reset();
            ++s->pathEpoch;
            ++m.stamp;
            return;
        }
    }
    m.place(*s, position);
    // place has dropped the crowd's target, so the journey is requested again from the new spot.
    if (s->hasDestination) m.requestDestination(*s, s->destination);
}

bool NavigationWorld::agentOnNavMesh(NavAgentId id) const {
    const AgentSlot* s = impl_->slot(id);
    const dtCrowdAgent* ag = s ? impl_->crowdAgent(*s) : nullptr;
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    // Walking state alone is not enough: the mesh is searched again at the position, with a small
    // tolerance and the current area mask.
    return impl_->nearest(v3(ag->npos), kOnMeshTolerance, s->params.areaMask).found();
}

// Unlike setAgentPosition, it leaves the agent where it was and returns false when no allowed mesh
// is near the point.
bool NavigationWorld::warpAgent(NavAgentId id, const Vector3& point) {
    Impl& m = *impl_;
    AgentSlot* s = m.slot(id);
    if (!s || !m.crowdAgent(*s)) return false;
    const NearestPolyQuery q = m.nearest(point, Impl::snapDistance(s->params), s->params.areaMask);
    if (!q.found()) return false;
    m.place(*s, q.position());
    if (s->hasDestination) m.requestDestination(*s, s->destination);
    return true;
}

void NavigationWorld::update(float dt) { impl_->update(dt); }

Quaternion NavigationWorld::turnTowardsVelocity(const Quaternion& current, const Vector3& velocity, float angularSpeed,
                                                float dt) {
    // Below 0.0001 units per second horizontally the direction means nothing, so the facing is
    // kept.
    if (velocity.x * velocity.x + velocity.z * velocity.z < 1e-8f) return current;
    // Yaw is measured from +z towards +x, so a velocity of (1, 0, 0) gives 90 degrees.
    const float target = std::atan2(velocity.x, velocity.z) * Mathf::Rad2Deg;
    const Vector3 forward = current * Vector3::forward();
    // Looking straight up or down leaves no horizontal direction to measure, so the yaw is taken
    // from the Euler angles.
    const float yaw = std::fabs(forward.x) + std::fabs(forward.z) < 1e-6f ? current.eulerAngles().y
                                                                          : std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    const float step = std::max(angularSpeed * dt, 0.0f);
    // Turns the short way and no further than the step: from 0 towards 90 at 120 degrees per
    // second and dt 0.1, it turns 12 degrees.
    const float delta = std::clamp(Mathf::deltaAngle(yaw, target), -step, step);
    if (delta == 0.0f) return current;
    // Multiplying from the left turns about the world's up axis, which preserves the object's
    // tilt.
    return (Quaternion::angleAxis(delta, Vector3::up()) * current).normalized();
}

Quaternion NavigationWorld::agentFacing(NavAgentId id, const Quaternion& current, float dt) const {
    const AgentSlot* s = impl_->slot(id);
    if (!s) return current;
    // A stopped or unmoving agent has zero velocity here and so keeps its facing.
    return turnTowardsVelocity(current, agentVelocity(id), s->params.angularSpeed, dt);
}

}  // namespace bf
