#pragma once
#include <cstdint>
#include <memory>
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
    /// Takes the other's contents; keeps this mesh's identity and bumps its version.
    MeshData& operator=(const MeshData& other);
    /// Takes the contents, with an identity of its own.
    MeshData(MeshData&& other) noexcept;
    /// Takes the contents; keeps this mesh's identity and bumps its version.
    MeshData& operator=(MeshData&& other) noexcept;
    ~MeshData() = default;

    /// The mesh's name ("Cube", or the one it was registered under).
    const std::string& name() const { return name_; }
    /// Renames the mesh.
    void setName(std::string name) { name_ = std::move(name); }

    /// Vertex positions in the mesh's local space.
    const std::vector<Vector3>& vertices() const { return vertices_; }
    /// Replaces the positions and recalculates the bounds.
    void setVertices(std::vector<Vector3> v);
    /// Vertex normals (unit length), one per vertex or empty.
    const std::vector<Vector3>& normals() const { return normals_; }
    /// Replaces the normals.
    void setNormals(std::vector<Vector3> n);
    /// Texture coordinates, one per vertex or empty.
    const std::vector<Vector2>& uvs() const { return uvs_; }
    /// Replaces the texture coordinates.
    void setUvs(std::vector<Vector2> uv);
    /// Triangle vertex indices, three per triangle.
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    /// Replaces the triangles.
    void setTriangles(std::vector<uint32_t> t);
    /// Clears every array.
    void clear();

    /// Smooth normals from the triangles (area weighted); vertices that are not shared keep their edges,
    /// and a vertex no triangle uses keeps its old normal (or gets a zero one).
    void recalculateNormals();
    /// Recomputes the local bounding box from the positions.
    void recalculateBounds();
    /// The local bounding box (recomputed on setVertices).
    const Bounds& bounds() const { return bounds_; }

    /// Number of vertices.
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    /// Number of whole triangles.
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    /// Whether the arrays agree: indices in range, normals and uvs empty or one per vertex.
    bool isValid() const;

    /// Counts changes; bumped by every setter and by markModified().
    uint64_t version() const { return version_; }
    /// Tells back ends the contents changed (call after editing through a copy and setters is not enough).
    void markModified() { ++version_; }
    /// A number unique to this mesh object for the whole run (back ends key their uploads by it).
    uint64_t id() const { return id_; }

    /// A coarser version drawn instead when the mesh covers fewer than belowPixels pixels of screen
    /// height (it may have its own). Dropped when the vertices or triangles are rewritten.
    void setLowDetail(std::shared_ptr<MeshData> mesh, float belowPixels);
    /// The coarser version, or an empty handle.
    const std::shared_ptr<MeshData>& lowDetail() const { return lowDetail_; }
    /// Screen height in pixels below which lowDetail() is drawn.
    float lowDetailBelowPixels() const { return lowDetailBelow_; }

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
    /// A flat slab (y from -0.5 to 0.5) whose outline, seen from above, is `outline` (the unit
    /// square's 0..1 mapped to x and z from -0.5 to 0.5, its y to z), star-shaped around its
    /// centre; with a hole of that radius when hole > 0 (a ring; the outline is then its outer edge).
    static MeshData slab(std::string name, const std::vector<Vector2>& outline, float hole = 0.0f);

private:
    std::string name_;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<uint32_t> triangles_;
    Bounds bounds_;
    std::shared_ptr<MeshData> lowDetail_;
    float lowDetailBelow_ = 0.0f;
    uint64_t version_ = 1;
    uint64_t id_ = 0;
};

}  // namespace bf
