#pragma once
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavAreas.h"

namespace bf {

/// A box that no walkable ground may enter (a navigation obstacle that carves the mesh): the
/// ground it covers, and the agent radius around it, is left out of the mesh.
struct NavCarveBox {
    Vector3 center;
    /// Full size along the box's own axes.
    Vector3 size{1.0f, 1.0f, 1.0f};
    Quaternion rotation = Quaternion::identity();
};

/// The world's solid surfaces as a triangle soup, each triangle marked with an area number, and
/// the boxes carved out of the walkable ground. Triangles are two-sided: their winding does not matter.
struct NavMeshBuildInput {
    /// World-space vertices.
    std::vector<Vector3> vertices;
    /// Three vertex indices per triangle.
    std::vector<int> indices;
    /// Area number (0 to 31) per triangle; missing entries count as Walkable.
    std::vector<int> areas;
    /// Boxes carved out of the walkable ground.
    std::vector<NavCarveBox> carves;

    /// Adds one triangle.
    void addTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area = NavAreas::Walkable);
    /// Adds a quad (a, b, c, d around its edge) as two triangles.
    void addQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, int area = NavAreas::Walkable);
    /// Adds a mesh given in world space, all of one area.
    void addMesh(const std::vector<Vector3>& meshVertices, const std::vector<int>& meshIndices,
                 int area = NavAreas::Walkable);
    /// Adds a box of the given full size, centred at center and turned by rotation.
    void addBox(const Vector3& center, const Vector3& size, const Quaternion& rotation = Quaternion::identity(),
                int area = NavAreas::Walkable);
    /// Adds a sphere.
    void addSphere(const Vector3& center, float radius, int area = NavAreas::Walkable);
    /// Adds a capsule whose full height (caps included) runs along the rotated y axis.
    void addCapsule(const Vector3& center, float radius, float height,
                    const Quaternion& rotation = Quaternion::identity(), int area = NavAreas::Walkable);

    /// Number of triangles.
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    /// The box around every vertex (empty box at the origin when there are none).
    Bounds bounds() const;
    /// Removes everything.
    void clear();
};

}  // namespace bf
