/*
 * Sets properties on a Material by name and checks what the renderer-facing getters make of them.
 * The table-driven test feeds blend, depth and queue numbers in and compares the resulting
 * BlendState and the choice between solid and transparent pass. The other tests cover defaults,
 * colours, texture slots and the independence of copies. No device is involved, as the state is
 * worked out from the stored properties alone.
 */
#include <gtest/gtest.h>

#include "platform/render/Material.h"

namespace bf {
namespace {

// One row of the table: the numbers to set, then the state they must lead to. The fields are
// filled by position, so their order here has to match the rows below.
struct BlendCase {
    int src, dst, zwrite;  // -1: not set
    int queue;
    BlendFactor wantSrc, wantDst;
    bool wantZWrite;
    bool wantBlending;
    bool wantTransparent;
};

class MaterialBlendTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(MaterialBlendTest, PropertiesGiveBlendStateAndPass) {
    const BlendCase& c = GetParam();
    Material m("m");
    // A negative number skips the setter, so the material keeps its default for that property.
    if (c.src >= 0) m.setInt("_SrcBlend", c.src);
    if (c.dst >= 0) m.setInt("_DstBlend", c.dst);
    if (c.zwrite >= 0) m.setInt("_ZWrite", c.zwrite);
    if (c.queue >= 0) m.setRenderQueue(c.queue);
    BlendState s = m.blendState();
    EXPECT_EQ(s.src, c.wantSrc);
    EXPECT_EQ(s.dst, c.wantDst);
    EXPECT_EQ(s.zWrite, c.wantZWrite);
    EXPECT_EQ(s.blending(), c.wantBlending);
    // Blending or a queue of at least 3000 makes a material transparent: factors 5 and 10 do so
    // with the queue unset, and queue 3000 does so with plain replace, while 2999 with replace
    // stays solid.
    EXPECT_EQ(m.isTransparent(), c.wantTransparent);
}

// The expected values follow the four inputs: source factor, destination factor, depth writes,
// blending, transparent. A depth write number of 7 counts as on.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialBlendTest,
    ::testing::Values(
        // Defaults: replace, depth writes, solid.
        BlendCase{-1, -1, -1, -1, BlendFactor::One, BlendFactor::Zero, true, false, false},
        // Alpha blending (SrcAlpha, OneMinusSrcAlpha) without depth writes, still in the solid queue.
        BlendCase{5, 10, 0, -1, BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, false, true, true},
        // Additive.
        BlendCase{1, 1, 0, 3000, BlendFactor::One, BlendFactor::One, false, true, true},
        // Premultiplied alpha.
        BlendCase{1, 10, 1, -1, BlendFactor::One, BlendFactor::OneMinusSrcAlpha, true, true, true},
        // Multiply.
        BlendCase{2, 0, -1, -1, BlendFactor::DstColor, BlendFactor::Zero, true, true, true},
        // Replace but queued as transparent: drawn in the transparent pass without blending.
        BlendCase{1, 0, 1, 3000, BlendFactor::One, BlendFactor::Zero, true, false, true},
        // Queue just below transparent stays solid.
        BlendCase{-1, -1, -1, 2999, BlendFactor::One, BlendFactor::Zero, true, false, false},
        // Numbers with no factor fall back to the defaults.
        BlendCase{42, -3, 7, -1, BlendFactor::One, BlendFactor::Zero, true, false, false}));

TEST(MaterialTest, DefaultsNamedPropertiesAndTextures) {
    Material m("Water", Color(0.2f, 0.4f, 1.0f, 0.5f));
    EXPECT_EQ(m.name(), "Water");
    EXPECT_EQ(m.renderQueue(), 2000);
    EXPECT_EQ(m.getInt("_Cull"), 2);
    // The second argument is what comes back for a property that was not set.
    EXPECT_EQ(m.getInt("_Unknown", 9), 9);
    // A default is not a stored property: blendState() gives One for an unset source factor, yet
    // hasInt reports nothing.
    EXPECT_FALSE(m.hasInt("_SrcBlend"));
    m.setInt("_Cull", 0);
    EXPECT_EQ(m.blendState().cull, CullMode::Off);
    m.setFloat("_Glossiness", 0.8f);
    EXPECT_FLOAT_EQ(m.getFloat("_Glossiness"), 0.8f);

    // The named colours and the direct getters share one value, so setting "_Color" has to show in
    // color().
    m.setColor("_Color", Color::red());
    EXPECT_EQ(m.color(), Color::red());
    m.setColor("_EmissionColor", Color::blue());
    EXPECT_EQ(m.emission(), Color::blue());

    m.setTexture("_MainTex", Material::textureFromName("Water"));
    EXPECT_EQ(m.mainTexture(), ProceduralTexture::Water);
    m.setTextureOffset("_MainTex", {0.25f, 0.5f});
    m.setTextureScale("_MainTex", {2, 3});
    EXPECT_EQ(m.mainTextureOffset(), Vector2(0.25f, 0.5f));
    EXPECT_EQ(m.getTextureScale("_MainTex"), Vector2(2, 3));
    // Offsets are kept per texture slot; writing to another slot must leave the main texture's
    // offset alone.
    m.setTextureOffset("_BumpMap", {9, 9});
    EXPECT_EQ(m.mainTextureOffset(), Vector2(0.25f, 0.5f));
    EXPECT_EQ(Material::textureFromName("Nope"), ProceduralTexture::None);
    // Names and textures have to convert both ways, or a texture saved by name would come back as
    // another.
    for (ProceduralTexture t : {ProceduralTexture::Stripes, ProceduralTexture::Checker, ProceduralTexture::Water,
                                ProceduralTexture::Grid})
        EXPECT_EQ(Material::textureFromName(Material::textureName(t)), t);
}

TEST(MaterialTest, ACopyIsPrivate) {
    Material shared("Shared", Color::white());
    // Set explicitly so that the copy takes over a stored property and not just a default. If the
    // two shared their storage, the 0 written below would switch off depth writes in both.
    shared.setInt("_ZWrite", 1);
    Material own = shared;
    own.setColor(Color::green());
    own.setInt("_ZWrite", 0);
    EXPECT_EQ(shared.color(), Color::white());
    EXPECT_TRUE(shared.blendState().zWrite);
    EXPECT_FALSE(own.blendState().zWrite);
}

}  // namespace
}  // namespace bf
