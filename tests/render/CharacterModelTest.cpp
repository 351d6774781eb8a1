/*
 * Builds character models in several skins and poses and checks the render items they give out,
 * with no device or window. A test makes a MeshLibrary, constructs a CharacterModel on it and lets
 * appendItems add the model's parts to a vector; the assertions then read the meshes, materials
 * and world matrices in that list. Two helpers boil a list down to its box and its palette. The
 * items point to materials that belong to the model, so the model has to outlive the reading of
 * its list.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/render/CharacterModel.h"
#include "platform/render/RenderList.h"

namespace bf {
namespace {

// Merges the world-space boxes of the items' meshes. It starts from the first item, so that
// nothing but the items shapes the result, and the list must therefore hold at least one.
Bounds boundsOf(const std::vector<RenderItem>& items) {
    Bounds b = RenderList::transformBounds(items[0].mesh->bounds(), items[0].world);
    for (const RenderItem& it : items) b.encapsulate(RenderList::transformBounds(it.mesh->bounds(), it.world));
    return b;
}

// Cuts the channels to whole numbers, so that a colour becomes a tuple with the ordering std::set
// needs: 0.5 gives 127, as the cast drops the rest of 127.5. A colour used by several parts counts
// once.
std::set<std::tuple<int, int, int>> coloursOf(const std::vector<RenderItem>& items) {
    std::set<std::tuple<int, int, int>> s;
    for (const RenderItem& it : items) {
        const Color& c = it.material->color();
        s.insert({static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)});
    }
    return s;
}

TEST(CharacterModelTest, SkinsLookDistinct) {
    MeshLibrary lib;
    ASSERT_GE(CharacterModel::skinCount(), 6);
    std::set<std::tuple<int, int, int>> bodies;
    std::set<std::string> names;
    // A set of sets: two skins that wear the same colours on different parts would still count as
    // one palette.
    std::set<std::set<std::tuple<int, int, int>>> palettes;
    for (int s = 0; s < CharacterModel::skinCount(); ++s) {
        CharacterModel m(lib, s);
        const Color& c = m.bodyColor();
        bodies.insert({static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)});
        names.insert(CharacterModel::skinName(s));
        std::vector<RenderItem> items;
        m.appendItems(Matrix4x4::identity(), CharacterPose::Idle, 0.0f, items);
        palettes.insert(coloursOf(items));
    }
    // Sets drop duplicates, so a size equal to the skin count means that no two skins share a
    // value.
    EXPECT_EQ(bodies.size(), static_cast<size_t>(CharacterModel::skinCount()));
    EXPECT_EQ(names.size(), static_cast<size_t>(CharacterModel::skinCount()));
    EXPECT_EQ(palettes.size(), static_cast<size_t>(CharacterModel::skinCount()));
    // Skin numbers wrap around.
    EXPECT_EQ(CharacterModel(lib, CharacterModel::skinCount() + 2).skin(), 2);
    // A C++ remainder keeps the sign (-1 % 6 is -1), so a plain modulo would not bring a negative
    // number to the last skin.
    EXPECT_EQ(CharacterModel(lib, -1).skin(), CharacterModel::skinCount() - 1);
}

TEST(CharacterModelTest, StandsOnItsFeetFacingForwardInEveryPose) {
    MeshLibrary lib;
    CharacterModel m(lib, 0, 7);
    for (CharacterPose p : {CharacterPose::Idle, CharacterPose::Run, CharacterPose::Display1, CharacterPose::Display4}) {
        std::vector<RenderItem> items;
        m.appendItems(Matrix4x4::identity(), p, 0.0f, items);
        Bounds b = boundsOf(items);
        EXPECT_NEAR(b.min().y, 0.0f, 0.05f) << static_cast<int>(p);
        EXPECT_GT(b.max().y, 1.7f);
        EXPECT_LT(b.max().y, 2.1f);  // the accessory may stick out a little
        EXPECT_LT(b.extents.x, 1.0f);  // arms out reach a little beyond the shoulders
        int shadows = 0;
        for (const RenderItem& it : items) {
            ASSERT_NE(it.material, nullptr);
            ASSERT_NE(it.mesh, nullptr);
            shadows += it.castBlobShadow ? 1 : 0;
        }
        // Exactly one part carries the shadow flag, whatever the pose.
        // MaterialsFollowTheModelAndItsCopies relies on the same flag to find the body.
        EXPECT_EQ(shadows, 1);
    }
    // The root moves and turns everything; the eyes (darkest parts in front) follow the facing.
    std::vector<RenderItem> a, b;
    m.appendItems(Matrix4x4::identity(), CharacterPose::Idle, 0.0f, a);
    m.appendItems(Matrix4x4::trs({3, 0, 0}, Quaternion::euler(0, 90, 0), Vector3::one()), CharacterPose::Idle, 0.0f, b);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        Vector3 pa = a[i].world.getPosition(), pb = b[i].world.getPosition();
        // Turn first, then move, in the order trs applies them: a part at (0, 0, 0.3) turns to
        // (0.3, 0, 0) and ends at (3.3, 0, 0).
        Vector3 turned = Quaternion::euler(0, 90, 0) * pa + Vector3(3, 0, 0);
        EXPECT_LT((turned - pb).magnitude(), 1e-4f);
    }
    float eyeZ = 0;
    for (const RenderItem& it : a)
        if (it.material->name().find("Eye") != std::string::npos) eyeZ = std::max(eyeZ, it.world.getPosition().z);
    // eyeZ starts at 0, so this also fails if no material name contains "Eye".
    EXPECT_GT(eyeZ, 0.2f);
}

TEST(CharacterModelTest, RunningMovesTheLegsAndTheNumberIsOnTheBack) {
    MeshLibrary lib;
    // The third argument is the number on the back; -1 leaves it off, which makes that model's
    // item count the baseline for the other two.
    CharacterModel none(lib, 1, -1), one(lib, 1, 7), two(lib, 1, 88);
    std::vector<RenderItem> a, b, c;
    none.appendItems(Matrix4x4::identity(), CharacterPose::Idle, 0, a);
    one.appendItems(Matrix4x4::identity(), CharacterPose::Idle, 0, b);
    two.appendItems(Matrix4x4::identity(), CharacterPose::Idle, 0, c);
    // 7 has three segments, 88 fourteen, all behind the body (-z).
    EXPECT_EQ(b.size(), a.size() + 3);
    EXPECT_EQ(c.size(), a.size() + 14);
    // The digits are appended after the other parts, so the items from a.size() onwards are the
    // segments.
    for (size_t i = a.size(); i < c.size(); ++i) EXPECT_LT(c[i].world.getPosition().z, -0.15f);

    std::vector<RenderItem> r1, r2;
    none.appendItems(Matrix4x4::identity(), CharacterPose::Run, 0.25f, r1);
    none.appendItems(Matrix4x4::identity(), CharacterPose::Run, 0.75f, r2);
    ASSERT_EQ(r1.size(), r2.size());
    // The first item is the left leg: forward at one half of the stride, back at the other.
    float z1 = r1[0].world.getPosition().z, z2 = r2[0].world.getPosition().z;
    // Opposite signs are required, not just different values: the leg has to pass the body's
    // middle between the two samples.
    EXPECT_GT(z1, 0.05f);
    EXPECT_LT(z2, -0.05f);
}

TEST(CharacterModelTest, MaterialsFollowTheModelAndItsCopies) {
    MeshLibrary lib;
    CharacterModel m(lib, 0);
    std::vector<RenderItem> items;
    m.appendItems(Matrix4x4::identity(), CharacterPose::Idle, 0, items);
    // This pointer is kept across the skin change and the move below, so the model has to recolour
    // its material in place and keep it at one address.
    const Material* body = nullptr;
    for (const RenderItem& it : items)
        if (it.castBlobShadow) body = it.material;
    ASSERT_NE(body, nullptr);
    // Taken before setSkin, so the copy has to stay on skin 0 with a material of its own.
    CharacterModel copy = m;
    m.setSkin(3);
    EXPECT_EQ(body->color(), m.bodyColor());  // items already handed out show the new skin
    EXPECT_NE(copy.bodyColor(), m.bodyColor());
    CharacterModel moved = std::move(m);
    EXPECT_EQ(body->color(), moved.bodyColor());
}

}  // namespace
}  // namespace bf
