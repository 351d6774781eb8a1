#pragma once

namespace bf {

/// Figures about the last navigation mesh build.
struct NavMeshBuildStats {
    /// Sampling grid size in cells.
    int gridWidth = 0;
    int gridDepth = 0;
    /// Polygons and their vertices in the mesh.
    int polygons = 0;
    int vertices = 0;
    /// Triangles of the height detail.
    int detailTriangles = 0;
    /// Wall-clock time of the build, milliseconds.
    double milliseconds = 0.0;
};

}  // namespace bf
