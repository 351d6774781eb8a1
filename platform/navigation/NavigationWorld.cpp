// The navigation world: its areas (names and costs) and the debug drawing of the mesh and the
// agents' paths. Building the mesh and its queries are in NavigationMesh.cpp, the agents in
// NavigationAgents.cpp.
#include "platform/navigation/NavigationWorldImpl.h"

#include "platform/engine/Log.h"

namespace bf {

using namespace nav_internal;

namespace {

// Guards every index into the fixed per-area arrays: 0 to Count - 1 pass.
bool validArea(int area) { return area >= 0 && area < NavAreas::Count; }

}  // namespace

// Every area starts at cost 1 except Jump at 2, and each crowd filter mask starts by letting all
// areas through.
NavigationWorld::Impl::Impl() {
    areaCosts.fill(1.0f);
    areaCosts[NavAreas::Jump] = 2.0f;
    filterMasks.fill(NavAreas::AllAreas);
    for (int a = 0; a < NavAreas::Count; ++a) areaNames[static_cast<size_t>(a)] = std::string(NavAreas::builtInName(a));
}

NavigationWorld::Impl::~Impl() {
    // Users go before what they use: Detour's crowd and query hold pointers to the mesh. The tile
    // bytes in data outlive all three, as members are destroyed after this body.
    crowd.reset();
    query.reset();
    mesh.reset();
}

NavigationWorld::NavigationWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
NavigationWorld::~NavigationWorld() = default;

// ---- areas ----

int NavigationWorld::areaFromName(std::string_view name) const {
    // Areas without a name hold an empty string, so an empty name would otherwise match the first
    // of them.
    if (name.empty()) return -1;
    // Names are not checked for duplicates when set, so the lowest number with the name wins.
    for (int a = 0; a < NavAreas::Count; ++a) {
        if (impl_->areaNames[static_cast<size_t>(a)] == name) return a;
    }
    return -1;
}

bool NavigationWorld::setAreaName(int area, std::string name) {
    if (area < NavAreas::FirstUserArea || area >= NavAreas::Count) return false;
    impl_->areaNames[static_cast<size_t>(area)] = std::move(name);
    return true;
}

std::string NavigationWorld::areaName(int area) const {
    return validArea(area) ? impl_->areaNames[static_cast<size_t>(area)] : std::string();
}

void NavigationWorld::setAreaCost(int area, float cost) {
    if (!validArea(area)) return;
    // A cost of 0.25 is stored as 1. Detour's search estimates the rest of a path by straight
    // distance, and cheaper areas would make that estimate too high to find the cheapest path
    // reliably.
    impl_->areaCosts[static_cast<size_t>(area)] = std::max(cost, 1.0f);
    // Each dtQueryFilter carries its own copy of the costs, so filters already made must be
    // brought up to date.
    impl_->refreshFilters();
}

float NavigationWorld::areaCost(int area) const {
    return validArea(area) ? impl_->areaCosts[static_cast<size_t>(area)] : 1.0f;
}

// ---- debug drawing ----

std::vector<NavDebugLine> NavigationWorld::debugLines(bool meshEdges, bool agentPaths) const {
    std::vector<NavDebugLine> lines;
    const Vector3 lift(0.0f, 0.02f, 0.0f);
    const dtNavMesh* mesh = impl_->mesh.get();
    if (meshEdges && mesh) {
        const Color outer(0.05f, 0.25f, 0.55f, 1.0f);
        const Color walkable(0.35f, 0.7f, 1.0f, 0.5f);
        const Color jump(1.0f, 0.6f, 0.1f, 0.6f);
        const Color other(0.7f, 0.4f, 1.0f, 0.6f);
        for (int ti = 0; ti < mesh->getMaxTiles(); ++ti) {
            const dtMeshTile* tile = mesh->getTile(ti);
            // Detour's tile array has fixed slots; one without a header holds no tile.
            if (!tile || !tile->header) continue;
            for (int ip = 0; ip < tile->header->polyCount; ++ip) {
                const dtPoly& poly = tile->polys[ip];
                if (poly.getType() != DT_POLYTYPE_GROUND) continue;
                const int area = poly.getArea();
                const Color inner = area == NavAreas::Walkable ? walkable : (area == NavAreas::Jump ? jump : other);
                for (int j = 0; j < poly.vertCount; ++j) {
                    // Detour stores a neighbour as its index plus 1, with 0 for none. For polygons
                    // 4 and 7 sharing an edge, 4 holds 8 and draws it (7 is not below 4), while 7
                    // holds 5 and skips it (4 is below 7).
                    const unsigned short nei = poly.neis[j];
                    const bool boundary = nei == 0;
                    // Inner edges are shared by two polygons: draw them once.
                    if (!boundary && !(nei & DT_EXT_LINK) && static_cast<int>(nei) - 1 < ip) continue;
                    const Vector3 a = v3(&tile->verts[poly.verts[j] * 3]) + lift;
                    // The modulo joins the last vertex back to the first.
                    const Vector3 b = v3(&tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3]) + lift;
                    lines.push_back({a, b, boundary ? outer : inner});
                }
            }
        }
    }
    if (agentPaths) {
        const Color path(1.0f, 0.92f, 0.016f, 1.0f);
        const Color mark(1.0f, 0.2f, 0.2f, 1.0f);
        for (uint32_t i = 0; i < impl_->slots.size(); ++i) {
            const AgentSlot& s = impl_->slots[i];
            if (!s.alive) continue;
            // The id is made from the slot's current generation, so it names the agent living
            // there now.
            const std::vector<Vector3> corners = agentPathCorners({i, s.generation});
            for (size_t k = 1; k < corners.size(); ++k) lines.push_back({corners[k - 1] + lift, corners[k] + lift, path});
            // back() needs at least one corner. A single corner gives no path segment but still
            // gets its cross.
            if (!corners.empty()) {
                const Vector3 e = corners.back() + lift;
                lines.push_back({e + Vector3(-0.2f, 0, -0.2f), e + Vector3(0.2f, 0, 0.2f), mark});
                lines.push_back({e + Vector3(-0.2f, 0, 0.2f), e + Vector3(0.2f, 0, -0.2f), mark});
            }
        }
    }
    return lines;
}

}  // namespace bf
