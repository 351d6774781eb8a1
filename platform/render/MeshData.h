#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace bf {

/// A triangle mesh on the CPU side: positions, normals, texture coordinates and triangle indices.
///
/// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the surface, along the
/// vertex normals (in the left-handed game space that is clockwise as seen from outside).
/// Every setter bumps version(), so a back end that uploaded the mesh knows to upload it again.
class MeshData {
public:
    /// An empty mesh.
    MeshData();
    /// An empty mesh with a name.
    explicit MeshData(std::string name);
    /// A copy has the same contents but its own identity (id()).
    MeshData(const MeshData& other);
    MeshData& operator=(const MeshData& other);
    MeshData(MeshData&& other) noexcept;
    MeshData& operator=(MeshData&& other) noexcept;
    ~MeshData() = default;

    /// The mesh's name ("Cube", or the one it was registered under).
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    /// Vertex positions in the mesh's local space.
    const std::vector<Vector3>& vertices() const { return vertices_; }
    /// Replaces the positions and recalculates the bounds.
    void setVertices(std::vector<Vector3> v);
    /// Vertex normals (unit length), one per vertex or empty.
    const std::vector<Vector3>& normals() const { return normals_; }
    void setNormals(std::vector<Vector3> n);
    /// Texture coordinates, one per vertex or empty.
    const std::vector<Vector2>& uvs() const { return uvs_; }
    void setUvs(std::vector<Vector2> uv);
    /// Triangle vertex indices, three per triangle.
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    void setTriangles(std::vector<uint32_t> t);
    /// Clears every array.
    void clear();

    /// Smooth normals from the triangles (area weighted); vertices that are not shared keep their edges.
    void recalculateNormals();
    /// Recomputes the local bounding box from the positions.
    void recalculateBounds();
    /// The local bounding box (recomputed on setVertices).
    const Bounds& bounds() const { return bounds_; }

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    /// Whether the arrays agree: indices in range, normals and uvs empty or one per vertex.
    bool isValid() const;

    /// Counts changes; bumped by every setter and by markModified().
    uint64_t version() const { return version_; }
    /// Tells back ends the contents changed (call after editing through a copy and setters is not enough).
    void markModified() { ++version_; }
    /// A number unique to this mesh object for the whole run (back ends key their uploads by it).
    uint64_t id() const { return id_; }

    /// A 1x1x1 box centred on the origin, with its own vertices per face.
    static MeshData cube();
    /// A sphere of diameter 1 centred on the origin.
    static MeshData sphere(int segments = 24, int rings = 16);
    /// A capsule along y: height 2 (y from -1 to 1), radius 0.5.
    static MeshData capsule(int segments = 24, int capRings = 8);
    /// A cylinder along y: height 2 (y from -1 to 1), diameter 1, with flat caps.
    static MeshData cylinder(int segments = 24);
    /// A 10x10 square on the xz plane facing +y, made of 10x10 cells; uv (0,0) at (-5, 0, -5).
    static MeshData plane();
    /// A 1x1 square on the xy plane facing -z (seen by a camera looking along +z); uv (0,0) at (-0.5, -0.5).
    static MeshData quad();

private:
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<uint32_t> triangles_;
    Bounds bounds_;
    uint64_t version_ = 1;
    uint64_t id_ = 0;
};

}  // namespace bf
