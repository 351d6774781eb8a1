#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderScene.h"

namespace bf {
namespace {

class RenderListTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.camera.position = {0, 0, -10};  // looking along +z
        glass.setInt("_SrcBlend", 5);
        glass.setInt("_DstBlend", 10);
        glass.setInt("_ZWrite", 0);
        late.setRenderQueue(3100);
        checker.setMainTexture(ProceduralTexture::Checker);
    }
    void add(const char* mesh, const Vector3& at, const Material* m) {
        scene.items.push_back({lib.get(mesh), Matrix4x4::translation(at), m, false});
    }
    MeshLibrary lib;
    RenderScene scene;
    Material solid{"Solid"}, checker{"Checker"}, glass{"Glass"}, late{"Late"};
    RenderList list;
};

TEST_F(RenderListTest, TransparentItemsGoBackToFrontAfterTheSolidOnes) {
    add("Cube", {0, 0, 5}, &glass);     // 0: middle
    add("Cube", {0, 0, 0}, &solid);     // 1
    add("Cube", {0, 0, 20}, &glass);    // 2: far
    add("Cube", {0.5f, 0, -5}, &glass); // 3: near
    add("Sphere", {0, 0, 30}, &late);   // 4: queue 3100, farthest, yet after every 3000 item
    list.build(scene, 16.0f / 9.0f);
    EXPECT_EQ(list.opaque, (std::vector<uint32_t>{1}));
    EXPECT_EQ(list.transparent, (std::vector<uint32_t>{2, 0, 3, 4}));

    // Moving the camera past the items reverses their order.
    scene.camera.position = {0, 0, 40};
    scene.camera.rotation = Quaternion::euler(0, 180, 0);
    list.build(scene, 16.0f / 9.0f);
    EXPECT_EQ(list.transparent, (std::vector<uint32_t>{3, 0, 2, 4}));
}

TEST_F(RenderListTest, SolidItemsAreGroupedByStateThenMesh) {
    add("Cube", {0, 0, 0}, &checker);   // 0
    add("Sphere", {1, 0, 0}, &solid);   // 1
    add("Cube", {2, 0, 0}, &solid);     // 2
    add("Sphere", {3, 0, 0}, &checker); // 3
    add("Cube", {-1, 0, 0}, &solid);    // 4
    add("Cube", {-2, 0, 0}, nullptr);   // 5: no material draws as the plain default
    list.build(scene, 16.0f / 9.0f);
    ASSERT_EQ(list.opaque.size(), 6u);
    // Equal (state, mesh) pairs end up next to each other.
    auto key = [&](uint32_t i) {
        const Material* m = scene.items[i].material;
        return std::make_pair(m ? m->mainTexture() : ProceduralTexture::None, scene.items[i].mesh->id());
    };
    for (size_t a = 0; a < list.opaque.size(); ++a)
        for (size_t b = a + 2; b < list.opaque.size(); ++b)
            if (key(list.opaque[a]) == key(list.opaque[b])) {
                EXPECT_EQ(key(list.opaque[a + 1]), key(list.opaque[a])) << "run broken at " << a;
            }
    // Plain-colour items come before the textured ones (texture is part of the state).
    EXPECT_EQ(scene.items[list.opaque.back()].material, &checker);
}

// Solid items go front to back as far as drawing them together allows: each run of items that
// draw together is nearest first, and the runs go by their nearest item, so a near crowd hides
// the far floor's pixels before they are shaded.
TEST_F(RenderListTest, SolidGroupsGoNearestFirst) {
    add("Cube", {0, 0, 30}, &checker);   // 0: far, textured
    add("Sphere", {0, 0, 20}, &solid);   // 1
    add("Cube", {1, 0, 5}, &solid);      // 2: the nearest item
    add("Cube", {-1, 0, 25}, &solid);    // 3: same run as 2
    add("Sphere", {2, 0, 10}, &solid);   // 4: same run as 1, nearer than it
    add("Cube", {0, 0, 12}, &checker);   // 5: same run as 0, nearer than it
    list.build(scene, 16.0f / 9.0f);
    // Runs: solid cubes (nearest 5), solid spheres (10), textured cubes (12).
    EXPECT_EQ(list.opaque, (std::vector<uint32_t>{2, 3, 4, 1, 5, 0}));
}

TEST_F(RenderListTest, ItemsOutOfViewOrWithoutMeshAreLeftOut) {
    add("Cube", {0, 0, 0}, &solid);      // 0: in view
    add("Cube", {0, 0, -20}, &solid);    // 1: behind the camera
    add("Cube", {500, 0, 5}, &glass);    // 2: far off to the side
    add("Cube", {0, 0, 2000}, &solid);   // 3: beyond the far plane
    scene.items.push_back({nullptr, Matrix4x4::identity(), &solid, false});  // 4
    add("Plane", {0, -1, -10.5f}, &solid);  // 5: big floor under the camera reaches into view
    list.build(scene, 16.0f / 9.0f);
    std::vector<uint32_t> kept = list.opaque;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<uint32_t>{0, 5}));
    EXPECT_TRUE(list.transparent.empty());
    EXPECT_EQ(list.culled, 4);
    list.build(scene, 16.0f / 9.0f, 720.0f, false);
    EXPECT_EQ(list.opaque.size() + list.transparent.size(), 5u);
}

TEST_F(RenderListTest, SmallRoundItemsUseCoarserMeshes) {
    add("Sphere", {0, 0, -9}, &solid);   // 0: fills the view
    add("Sphere", {0, 0, 0}, &solid);    // 1: middling
    add("Sphere", {0, 0, 200}, &solid);  // 2: a speck
    add("Cube", {0, 0, 200}, &solid);    // 3: boxes have a single version
    list.build(scene, 16.0f / 9.0f, 720.0f);
    auto tris = [&](uint32_t i) { return (*list.meshes[i])->triangleCount(); };
    EXPECT_EQ(list.meshes[0], &scene.items[0].mesh);
    EXPECT_LT(tris(1), tris(0));
    EXPECT_LT(tris(2), tris(1));
    EXPECT_EQ(list.meshes[3], &scene.items[3].mesh);
    // A taller view has more pixels per unit: the middle one goes back to full detail.
    list.build(scene, 16.0f / 9.0f, 2160.0f);
    EXPECT_EQ(list.meshes[1], &scene.items[1].mesh);
    // Coarser versions are still the same shape and size.
    const MeshData& coarse = **list.meshes[2];
    EXPECT_NEAR(coarse.bounds().size().x, 1.0f, 1e-4f);
    EXPECT_TRUE(coarse.isValid());
}

}  // namespace
}  // namespace bf
