#pragma once

namespace bf {

/// How the walkable ground is cut into regions before it becomes polygons.
enum class NavRegionPartition {
    Watershed,  ///< Best polygons for open ground; the slowest.
    Monotone,   ///< Faster; long thin polygons.
};

/// The agent shape and sampling a navigation mesh is built for.
struct NavMeshBuildSettings {
    /// Radius of the agents: walkable ground keeps this far from walls and edges.
    float agentRadius = 0.5f;
    /// Height of the agents: ground under a lower ceiling is not walkable.
    float agentHeight = 2.0f;
    /// Highest step an agent climbs.
    float stepHeight = 0.4f;
    /// Steepest walkable slope, in degrees.
    float maxSlope = 45.0f;
    /// Horizontal size of a sampling cell; smaller is more exact and slower. The default makes the
    /// agent radius exactly three cells.
    float cellSize = 1.0f / 6.0f;
    /// Vertical size of a sampling cell.
    float cellHeight = 0.1f;
    /// Islands of walkable ground smaller than this (square units) are dropped.
    float minRegionArea = 2.0f;
    /// Longest polygon edge along a wall or edge, in world units.
    float maxEdgeLength = 12.0f;
    /// Whether polygon heights are refined by sampling the ground inside them (for slopes, bumps).
    bool detailSampling = true;
    /// How the ground is cut into regions.
    NavRegionPartition partition = NavRegionPartition::Watershed;
};

}  // namespace bf
