/*
 * Checks mesh geometry and the library that hands meshes out by name. A table of primitives goes
 * through one shared test of counts, bounds, normals and winding; separate tests cover surfaces,
 * recalculated normals and the version and id that mark changes and copies. The library tests then
 * look at shared handles, replacement, registered builders and the chain of coarser symbol meshes.
 * Triangles are wound so that the cross product of their edges points the way the surface faces,
 * and several tests lean on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/math/SymbolShapes.h"
#include "platform/render/MeshLibrary.h"

namespace bf {
namespace {

// One row for PrimitiveTest. The make field is a plain function pointer, so a row builds its mesh
// only when its test runs.
struct PrimitiveCase {
    const char* name;
    MeshData (*make)();
    Vector3 size;   // expected bounds size
    bool closed;    // normals point away from the centre
    int vertices;   // -1: not checked
    int triangles;  // -1: not checked
};

// Wrappers without parameters, because default arguments are not part of a function's type:
// MeshData::sphere, which can take segment counts, would not fit the make pointer directly.
MeshData makeCube() { return MeshData::cube(); }
MeshData makeSphere() { return MeshData::sphere(); }
MeshData makeCapsule() { return MeshData::capsule(); }
MeshData makeCylinder() { return MeshData::cylinder(); }
MeshData makePlane() { return MeshData::plane(); }
MeshData makeQuad() { return MeshData::quad(); }

// The cube has 6 faces with 4 corners each, 24 vertices, so that each face keeps its own flat
// normals. The plane is a grid of 10 by 10 cells: 11 * 11 = 121 vertices and 10 * 10 * 2 = 200
// triangles.
const PrimitiveCase kPrimitives[] = {
    {"Cube", makeCube, {1, 1, 1}, true, 24, 12},
    {"Sphere", makeSphere, {1, 1, 1}, true, -1, -1},
    {"Capsule", makeCapsule, {1, 2, 1}, true, -1, -1},
    {"Cylinder", makeCylinder, {1, 2, 1}, true, -1, -1},
    {"Plane", makePlane, {10, 0, 10}, false, 121, 200},
    {"Quad", makeQuad, {1, 1, 0}, false, 4, 2},
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, ShapeCountsBoundsNormalsAndWinding) {
    const PrimitiveCase& c = GetParam();
    MeshData m = c.make();
    EXPECT_EQ(m.name(), c.name);
    // These three checks stop the test on failure, since the loops below index vertices and
    // normals through the triangle list.
    ASSERT_TRUE(m.isValid());
    ASSERT_EQ(m.normals().size(), m.vertices().size());
    ASSERT_EQ(m.uvs().size(), m.vertices().size());
    if (c.vertices >= 0) {
        EXPECT_EQ(m.vertexCount(), c.vertices);
    }
    if (c.triangles >= 0) {
        EXPECT_EQ(m.triangleCount(), c.triangles);
    }
    EXPECT_GT(m.triangleCount(), 0);

    Vector3 size = m.bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    EXPECT_NEAR(m.bounds().center.magnitude(), 0.0f, 1e-4f);

    for (size_t i = 0; i < m.vertices().size(); ++i) {
        const Vector3& n = m.normals()[i];
        EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f) << "vertex " << i;
        if (c.closed) {
            // The mesh is centred on the origin, so a vertex position is also the direction
            // outwards, and a positive dot product means that the normal points out. The flat
            // shapes have no inside and skip this.
            EXPECT_GT(Vector3::dot(n, m.vertices()[i]), 0.0f) << "vertex " << i;
        }
    }
    // Every triangle has area and faces the way its vertex normals point.
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        // The cross product gives the facing from the winding and has twice the triangle's area as
        // its length, so one vector serves both checks.
        Vector3 f = Vector3::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        EXPECT_GT(f.magnitude(), 1e-7f) << "triangle " << i / 3;
        Vector3 avg = m.normals()[t[i]] + m.normals()[t[i + 1]] + m.normals()[t[i + 2]];
        // The sum of the normals is not divided by three, as only the sign of the dot product
        // matters.
        EXPECT_GT(Vector3::dot(f, avg), 0.0f) << "triangle " << i / 3;
    }
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(All, PrimitiveTest, ::testing::ValuesIn(kPrimitives),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshDataTest, FacingOfPlaneAndQuad) {
    const MeshData plane = MeshData::plane(), quad = MeshData::quad();
    for (const Vector3& n : plane.normals()) EXPECT_EQ(n, Vector3(0, 1, 0));
    for (const Vector3& n : quad.normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
}

TEST(MeshDataTest, SphereAndCapsuleSurfacesLieAtRadius) {
    const MeshData sphere = MeshData::sphere(), capsule = MeshData::capsule();
    for (const Vector3& p : sphere.vertices()) EXPECT_NEAR(p.magnitude(), 0.5f, 1e-4f);
    for (const Vector3& p : capsule.vertices()) {
        // Distance to the inner segment from (0, -0.5, 0) to (0, 0.5, 0).
        Vector3 q(0, std::fmax(-0.5f, std::fmin(0.5f, p.y)), 0);
        // q is the nearest point on the inner segment. The top at (0, 1, 0) gives q = (0, 0.5, 0)
        // and distance 0.5; on the straight side q has the height of p, which leaves the
        // cylinder's radius.
        EXPECT_NEAR((p - q).magnitude(), 0.5f, 1e-4f);
    }
}

TEST(MeshDataTest, RecalculatedNormalsMatchTheShape) {
    MeshData cube = MeshData::cube();
    std::vector<Vector3> original = cube.normals();
    // Emptied first, so that the comparison cannot pass on normals left over from the cube's
    // construction.
    cube.setNormals({});
    cube.recalculateNormals();
    ASSERT_EQ(cube.normals().size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) EXPECT_LT((cube.normals()[i] - original[i]).magnitude(), 1e-5f);

    MeshData sphere = MeshData::sphere();
    std::vector<Vector3> analytic = sphere.normals();
    sphere.recalculateNormals();
    for (size_t i = 0; i < analytic.size(); ++i) {
        EXPECT_NEAR(sphere.normals()[i].magnitude(), 1.0f, 1e-4f);
        // Face normals averaged at a vertex only come close to the true sphere normal; 0.95 allows
        // an angle of about 18 degrees.
        EXPECT_GT(Vector3::dot(sphere.normals()[i], analytic[i]), 0.95f) << "vertex " << i;
    }

    // A lone triangle in the xy plane wound (0,0,0) (0,1,0) (1,0,0): cross points to -z.
    MeshData tri;
    tri.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    tri.setTriangles({0, 1, 2});
    tri.recalculateNormals();
    for (const Vector3& n : tri.normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
}

TEST(MeshDataTest, RewritingBumpsVersionAndBoundsCopiesGetTheirOwnId) {
    MeshData m = MeshData::quad();
    uint64_t v = m.version();
    std::vector<Vector3> pts = m.vertices();
    for (Vector3& p : pts) p *= 4.0f;
    // Setting the vertices has to refresh the bounds too, with no further call: the quad's width
    // goes from 1 to 4.
    m.setVertices(pts);
    EXPECT_GT(m.version(), v);
    EXPECT_NEAR(m.bounds().size().x, 4.0f, 1e-5f);
    v = m.version();
    m.markModified();
    EXPECT_GT(m.version(), v);

    MeshData copy = m;
    // A copy holds equal data under another id, so the two can be told apart when one of them is
    // changed later.
    EXPECT_NE(copy.id(), m.id());
    EXPECT_EQ(copy.vertices(), m.vertices());

    MeshData bad;
    bad.setVertices({{0, 0, 0}, {1, 0, 0}});
    // Index 2 is out of range, as two vertices allow only 0 and 1.
    bad.setTriangles({0, 1, 2});
    EXPECT_FALSE(bad.isValid());
}

TEST(MeshLibraryTest, PrimitivesSharedHandlesAndReplacement) {
    MeshLibrary lib;
    for (const std::string& n : MeshLibrary::primitiveNames()) {
        ASSERT_TRUE(lib.has(n)) << n;
        EXPECT_EQ(lib.get(n)->name(), n);
    }
    EXPECT_EQ(lib.get("Teapot"), nullptr);
    EXPECT_EQ(MeshLibrary::createPrimitive("Teapot"), nullptr);

    // The same handle for every asker: rewriting it changes the mesh for all.
    auto a = lib.get("Cube");
    auto b = lib.get("Cube");
    EXPECT_EQ(a, b);
    uint64_t before = b->version();
    // Writing back the same points still counts as a change: the version follows the call, not a
    // comparison of the data.
    a->setVertices(a->vertices());
    EXPECT_GT(b->version(), before);

    uint64_t libVersion = lib.version();
    auto custom = std::make_shared<MeshData>(MeshData::sphere(8, 6));
    // The name is cleared to show that add() gives the mesh the name it is registered under.
    custom->setName("");
    lib.add("Ball", custom);
    EXPECT_GT(lib.version(), libVersion);
    EXPECT_EQ(lib.get("Ball"), custom);
    EXPECT_EQ(custom->name(), "Ball");
    lib.add("Cube", custom);
    EXPECT_EQ(lib.get("Cube"), custom);
    EXPECT_NE(a, lib.get("Cube"));  // old handles stay valid, but are no longer the library's
    lib.remove("Ball");
    EXPECT_FALSE(lib.has("Ball"));
}

// A mesh registered by code is in every library made afterwards, each with its own copy.
// The curved colour symbols take fewer points when drawn small. Each coarser slab is drawn only
// below its finer level's size limit, so at that size (in pixels across the symbol) every point of
// the full-detail outline must lie within a pixel of the coarser outline: the switch cannot show.
TEST(MeshLibraryTest, CoarserSymbolSlabsStayWithinAPixelOfTheFineOutlineWhereverTheyAreDrawn) {
    MeshLibrary lib;
    // The outer edge of a slab's top face, in the unit square, in order around the centre.
    auto outerEdge = [](const MeshData& m, float hole) {
        // Each point is stored with its angle around the centre, which the sort below uses to put
        // them in order.
        std::vector<std::pair<float, Vector2>> pts;
        for (const Vector3& v : m.vertices()) {
            // Vertices run from -0.5 to 0.5 and the outline from 0 to 1, so they are shifted by
            // half a unit before the two are compared.
            const Vector2 p{v.x + 0.5f, v.z + 0.5f};
            const float dx = p.x - 0.5f, dy = p.y - 0.5f;
            const float within = std::max(hole + 0.02f, 0.01f);  // the fan's centre or the ring's hole
            // Keeps the top face only and drops what lies near the centre or on the hole's rim,
            // which leaves the outer edge.
            if (v.y < 0.49f || dx * dx + dy * dy < within * within) continue;
            bool seen = false;
            // Vertices can share a position, and a repeated point would spoil the count of outline
            // points and give distanceToPolygon an edge of length zero to divide by.
            for (const auto& [a, q] : pts) seen = seen || (std::fabs(q.x - p.x) < 1e-5f && std::fabs(q.y - p.y) < 1e-5f);
            if (!seen) pts.push_back({std::atan2(dy, dx), p});
        }
        // Order by angle is order along the outline only while a ray from the centre crosses the
        // outline once.
        std::sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Vector2> out;
        for (const auto& [a, p] : pts) out.push_back(p);
        return out;
    };
    auto distanceToPolygon = [](const Vector2& p, const std::vector<Vector2>& poly) {
        float best = 1e9f;
        for (size_t i = 0; i < poly.size(); ++i) {
            // The remainder joins the last point back to the first and closes the polygon.
            const Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
            const Vector2 ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
            // t is the place of the nearest point along the edge, clamped to its ends. For an edge
            // from (0, 0) to (1, 0) and p = (2, 1), t is cut from 2 to 1 and the distance is the
            // square root of 2.
            const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f, 1.0f);
            const float dx = ap.x - ab.x * t, dy = ap.y - ab.y * t;
            best = std::min(best, std::sqrt(dx * dx + dy * dy));
        }
        return best;
    };
    for (const char* symbol : {"Circle", "Ring", "Heart"}) {
        SCOPED_TRACE(symbol);
        const float hole = std::string(symbol) == "Ring" ? SymbolShapes::ringInnerRadius : 0.0f;
        const std::vector<Vector2> fine = SymbolShapes::outline(symbol);
        auto level = lib.get(std::string("Sym") + symbol);
        ASSERT_TRUE(level);
        ASSERT_EQ(outerEdge(*level, hole).size(), fine.size()) << "full detail is the outline itself";
        int coarser = 0;
        for (; level->lowDetail(); level = level->lowDetail(), ++coarser) {
            // The limit is stored on the finer level and tells below which size its coarser one
            // takes over, so it is read before the loop steps on.
            const float pixels = level->lowDetailBelowPixels();
            const std::vector<Vector2> edge = outerEdge(*level->lowDetail(), hole);
            ASSERT_GE(edge.size(), 8u);
            EXPECT_LT(edge.size(), outerEdge(*level, hole).size()) << "each level is coarser";
            float worst = 0.0f;
            // The distance is measured from the full outline at each step, not from the level
            // before, so errors cannot add up unseen along the chain.
            for (const Vector2& p : fine) worst = std::max(worst, distanceToPolygon(p, edge));
            // The symbol is one unit wide, so a distance times the size in pixels is the error on
            // screen: 0.01 passes at 64 px (0.64) and fails at 128 px (1.28).
            EXPECT_LT(worst * pixels, 1.0f) << "level " << coarser + 1 << " at " << pixels << " px";
        }
        EXPECT_GE(coarser, 1);
    }
    // These outlines are made of straight edges and keep a single level.
    for (const char* symbol : {"Square", "Star", "Cross"}) EXPECT_FALSE(lib.get(std::string("Sym") + symbol)->lowDetail()) << symbol;
}

TEST(MeshLibraryTest, RegisteredMeshesAreInEveryNewLibrary) {
    int made = 0;
    // The builder refers to a local variable and the registration outlives this block, so it is
    // replaced under the same name before the test ends.
    MeshLibrary::registerBuiltIn("TestWedge", [&made] {
        ++made;
        return std::make_shared<MeshData>(MeshData::cube());
    });
    MeshLibrary a, b;
    ASSERT_TRUE(a.has("TestWedge"));
    EXPECT_EQ(a.get("TestWedge")->name(), "TestWedge");
    EXPECT_NE(a.get("TestWedge"), b.get("TestWedge"));
    // One call for each of the two libraries, and none for the registration itself.
    EXPECT_EQ(made, 2);
    MeshLibrary::registerBuiltIn("TestWedge", [] { return std::make_shared<MeshData>(MeshData::quad()); });
    EXPECT_EQ(MeshLibrary().get("TestWedge")->vertexCount(), MeshData::quad().vertexCount());
    // Registering again affects only libraries made later: a still holds the cube with 24
    // vertices, while the new one has the quad with 4.
    EXPECT_EQ(a.get("TestWedge")->vertexCount(), MeshData::cube().vertexCount());
}

}  // namespace
}  // namespace bf
