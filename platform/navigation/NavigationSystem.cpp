/*
 * Collects the scene's colliders and carving obstacles into one input for the navigation world,
 * and keeps agents and their objects in step. A scene load chooses a surface and then builds or
 * clears the mesh. Each update first rebuilds if obstacles changed, then passes outside moves to
 * the world, advances it, and writes positions and facings back. That order matters: the version
 * stored after the write-back is how the next update tells a move by other code from its own. The
 * agent list holds handles that may go empty, so each walk over it checks them before use.
 */
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

namespace {
// The area a collider is marked with, or -2 when it is left out of the build.
int areaOf(const Collider* c, const NavigationWorld& w) {
    // The search starts at the collider's own object and goes up, and the nearest modifier decides
    // alone: a child with its own modifier is built even if a parent's says to ignore.
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        if (auto* m = t->gameObject()->getComponent<NavMeshModifier>()) {
            if (m->ignoreFromBuild) return -2;
            int a = w.areaFromName(m->area);
            // An empty or unknown area name gives -1, which falls back to area 0 so that the
            // collider still counts as ground.
            return a < 0 ? 0 : a;
        }
    }
    return 0;
}
}  // namespace

NavigationSystem::NavigationSystem() = default;
NavigationSystem::~NavigationSystem() = default;

bool NavigationSystem::build(const NavMeshSurface* surface) {
    Engine& e = Engine::get();
    int noNav = e.nameToLayer("NoNav");
    NavMeshBuildInput input;
    for (Collider* c : e.findObjectsOfType<Collider>(false)) {
        if (!c->enabled() || c->isTrigger) continue;
        if (c->gameObject()->layer() == noNav) continue;
        Rigidbody* rb = c->gameObject()->getComponentInParent<Rigidbody>();
        if (rb && !rb->isKinematic) continue;  // moving things are not ground
        int area = areaOf(c, world_);
        if (area == -2) continue;
        ColliderDesc d;
        c->describe(d);
        Transform* t = c->transform();
        Vector3 s = t->lossyScale();
        Quaternion r = t->rotation();
        Vector3 centre = t->transformPoint(d.center);
        switch (d.shape) {
            case ColliderShape::Box: input.addBox(centre, Vector3::scale(d.size, s), r, area); break;
            case ColliderShape::Sphere:
                // A sphere cannot be stretched, so the largest scale counts: radius 0.5 under
                // scale (1, -3, 2) becomes 1.5.
                input.addSphere(centre, d.radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}), area);
                break;
            case ColliderShape::Capsule: {
                // The capsule's axis turned to y by the rotation.
                Quaternion axisTurn = d.axis == 0 ? Quaternion::euler(0, 0, 90)
                                                  : (d.axis == 2 ? Quaternion::euler(90, 0, 0) : Quaternion::identity());
                float rs = std::max(std::fabs(s.x), std::fabs(s.z));
                input.addCapsule(centre, d.radius * rs, d.height * std::fabs(s.y), r * axisTurn, area);
                break;
            }
            case ColliderShape::Mesh: {
                std::vector<Vector3> verts;
                verts.reserve(d.vertices.size());
                // addMesh takes no position, rotation or scale, so every vertex goes through the
                // transform here.
                for (const Vector3& v : d.vertices) verts.push_back(t->transformPoint(v + d.center));
                std::vector<int> idx(d.indices.begin(), d.indices.end());
                input.addMesh(verts, idx, area);
                break;
            }
        }
    }
    for (NavMeshObstacle* o : e.findObjectsOfType<NavMeshObstacle>(false)) {
        if (!o->enabled() || !o->carving) continue;
        Transform* t = o->transform();
        input.carves.push_back({t->transformPoint(o->center), Vector3::scale(o->size, t->lossyScale()), t->rotation()});
    }
    // Cleared before the outcome is known, so a failed build is not tried again every frame; the
    // next obstacle change sets it again.
    carvesChanged_ = false;
    // Kept even when null: later rebuilds for obstacles then use the default settings too.
    surface_ = Handle<NavMeshSurface>(surface);
    carves_ = static_cast<int>(input.carves.size());
    NavMeshBuildSettings settings;
    if (surface) {
        settings.agentRadius = surface->agentRadius;
        settings.agentHeight = surface->agentHeight;
        settings.stepHeight = surface->stepHeight;
        settings.maxSlope = surface->maxSlope;
        settings.cellSize = surface->cellSize;
    }
    // With nothing to stand on, the old mesh is dropped rather than kept, and the build is not
    // counted.
    if (input.triangleCount() == 0) {
        world_.clear();
        return false;
    }
    bool ok = world_.build(input, settings);
    // Counts failed attempts as well, since ok is not looked at.
    ++builds_;
    // Agents that were waiting for a mesh join it now.
    for (auto& h : agents_)
        if (NavMeshAgent* a = h.get())
            if (!world_.isAgent(a->agentId) && a->isActiveAndEnabled()) a->onEnable();
    return ok;
}

void NavigationSystem::sceneLoaded() {
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](const Handle<NavMeshAgent>& h) { return !h; }),
                  agents_.end());
    Engine& e = Engine::get();
    NavMeshSurface* surface = nullptr;
    // The first surface found with buildOnLoad set wins; others are ignored.
    for (NavMeshSurface* s : e.findObjectsOfType<NavMeshSurface>(true))
        if (s->buildOnLoad) {
            surface = s;
            break;
        }
    // Agents alone are reason enough to build, with default settings; with neither, the previous
    // scene's mesh must go.
    if (surface || !e.findObjectsOfType<NavMeshAgent>(true).empty()) build(surface);
    else world_.clear();
}

void NavigationSystem::addAgent(NavMeshAgent* a) {
    for (auto& h : agents_)
        if (h.get() == a) return;
    agents_.push_back(Handle<NavMeshAgent>(a));
}

void NavigationSystem::removeAgent(NavMeshAgent* a) {
    // Only empties the handle. The entry is erased by a later sweep, so a removal during a walk
    // over the list shifts nothing.
    for (auto& h : agents_)
        if (h.get() == a) h.reset();
}

void NavigationSystem::afterUpdate(float dt) {
    // Done before the agents advance, so they move on the new mesh. Without a mesh the flag simply
    // stays set until a build clears it.
    if (carvesChanged_ && world_.hasMesh()) build(surface_.get());
    if (agents_.empty()) return;
    // Objects moved by game code since the last update take their agents with them.
    for (auto& h : agents_) {
        NavMeshAgent* a = h.get();
        if (!a || !world_.isAgent(a->agentId)) continue;
        if (a->transform()->version() != a->syncedVersion) {
            // The world keeps the agent's point on the mesh, without the offset: an object at
            // height 3 with baseOffset 1 is at 2 there. The write-back below adds it again.
            Vector3 p = a->transform()->position() - Vector3(0, a->baseOffset, 0);
            // A body the agent holds drifts a little under physics between frames; only a real
            // move (a teleport by game code) takes the agent along.
            Rigidbody* rb = a->gameObject()->getComponent<Rigidbody>();
            bool held = rb && !rb->isKinematic;
            // A held body 0.3 away is left to be pulled back by the write-back; one 0.6 away moves
            // the agent.
            if (!held || Vector3::distance(p, world_.agentPosition(a->agentId)) > 0.5f) world_.setAgentPosition(a->agentId, p);
        }
    }
    world_.update(dt);
    for (auto& h : agents_) {
        NavMeshAgent* a = h.get();
        if (!a || !world_.isAgent(a->agentId)) continue;
        Transform* t = a->transform();
        if (a->updatePosition && dt > 0) {
            Vector3 p = world_.agentPosition(a->agentId) + Vector3(0, a->baseOffset, 0);
            // A dynamic body under an agent follows it kinematically, so that gravity does not
            // build up while the agent holds it on the mesh.
            Rigidbody* rb = a->gameObject()->getComponent<Rigidbody>();
            if (rb && !rb->isKinematic) {
                // Held in place by the agent: no velocity of its own, so physics adds nothing.
                rb->setPosition(p);
                rb->setVelocity(Vector3::zero());
            } else {
                t->setPosition(p);
            }
        }
        if (a->updateRotation && dt > 0) t->setRotation(world_.agentFacing(a->agentId, t->rotation(), dt));
        // Read after the position and rotation were written, so these writes are not taken for an
        // outside move next time.
        a->syncedVersion = t->version();
    }
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](const Handle<NavMeshAgent>& h) { return !h; }),
                  agents_.end());
}

void NavigationSystem::dumpState(nlohmann::json& out) {
    out["navigation"] = {{"hasMesh", world_.hasMesh()}, {"builds", builds_}, {"agents", world_.agentCount()}, {"carvedObstacles", carves_}};
}

}  // namespace bf
