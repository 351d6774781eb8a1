#pragma once
#include <map>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace bf {

/// Blend factors by their usual material numbers (as stored in "_SrcBlend" / "_DstBlend").
enum class BlendFactor {
    Zero = 0,  ///< 0
    One = 1,  ///< 1
    DstColor = 2,  ///< the colour already there
    SrcColor = 3,  ///< the new colour
    OneMinusDstColor = 4,  ///< 1 - the colour already there
    SrcAlpha = 5,  ///< the new colour's alpha
    OneMinusSrcColor = 6,  ///< 1 - the new colour
    DstAlpha = 7,  ///< the alpha already there
    OneMinusDstAlpha = 8,  ///< 1 - the alpha already there
    SrcAlphaSaturate = 9,  ///< min(new alpha, 1 - alpha already there)
    OneMinusSrcAlpha = 10,  ///< 1 - the new colour's alpha
};

/// Which faces are left out (as stored in "_Cull").
enum class CullMode { Off = 0, Front = 1, Back = 2 };

/// The built-in textures, generated at start-up; tinted by the material's texture tint.
enum class ProceduralTexture { None, Stripes, Checker, Water, Grid };

/// How a material is blended and written: read by back ends, derived from the integer properties.
struct BlendState {
    BlendFactor src = BlendFactor::One;   ///< factor of the new colour
    BlendFactor dst = BlendFactor::Zero;  ///< factor of the colour already there
    bool zWrite = true;                   ///< whether the depth buffer is written
    CullMode cull = CullMode::Back;       ///< faces left out
    /// Whether the factors differ from replace (One, Zero).
    bool blending() const { return !(src == BlendFactor::One && dst == BlendFactor::Zero); }
    /// Field-wise equality (equal states can be drawn together).
    bool operator==(const BlendState&) const = default;
};

/// What a surface looks like: colour, integer and float properties by name, render queue and a
/// main texture with its tint, offset and scale. Plain data; a renderer's private copy is a copy.
///
/// Integer properties with an effect: "_SrcBlend", "_DstBlend" (BlendFactor numbers, default One
/// and Zero), "_ZWrite" (0 or 1, default 1), "_Cull" (CullMode number, default Back). Float
/// properties with an effect: "_Glossiness" (specular strength, default 0.25).
class Material {
public:
    /// Queue of ordinary solid geometry.
    static constexpr int QueueGeometry = 2000;
    /// From this queue on, items are drawn after the solid ones, back to front.
    static constexpr int QueueTransparent = 3000;

    /// A white material without a name.
    Material() = default;
    /// A material with a name and a colour.
    explicit Material(std::string name, const Color& color = Color::white());

    /// The material's name (for logs and dumps).
    const std::string& name() const { return name_; }
    /// Renames the material.
    void setName(std::string name) { name_ = std::move(name); }

    /// The main colour (with alpha).
    const Color& color() const { return color_; }
    /// Sets the main colour.
    void setColor(const Color& c) { color_ = c; }
    /// Colours by name: "_Color" is the main colour, "_EmissionColor" the emission; others are kept.
    void setColor(const std::string& name, const Color& c);
    /// A colour by name (black when never set).
    Color getColor(const std::string& name) const;

    /// Integer property; "_SrcBlend", "_DstBlend", "_ZWrite" and "_Cull" change the blend state.
    void setInt(const std::string& name, int value) { ints_[name] = value; }
    /// The integer property, or fallback when it was never set (the blend ones have their defaults).
    int getInt(const std::string& name, int fallback = 0) const;
    /// Whether the integer property was set.
    bool hasInt(const std::string& name) const { return ints_.count(name) != 0; }
    /// Every integer property set, by name (for dumps).
    const std::map<std::string, int>& ints() const { return ints_; }

    /// Float property by name.
    void setFloat(const std::string& name, float value) { floats_[name] = value; }
    /// The float property, or fallback when never set ("_Glossiness" defaults to 0.25).
    float getFloat(const std::string& name, float fallback = 0.0f) const;
    /// Whether the float property was set.
    bool hasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    /// Every float property set, by name (for dumps).
    const std::map<std::string, float>& floats() const { return floats_; }

    /// Draw order: lower first; QueueTransparent and above are drawn back to front.
    int renderQueue() const { return renderQueue_; }
    /// Sets the draw order.
    void setRenderQueue(int q) { renderQueue_ = q; }

    /// Blending, depth writes and culling from the integer properties.
    BlendState blendState() const;
    /// Whether the material is drawn in the transparent pass (queue >= 3000 or blending).
    bool isTransparent() const { return renderQueue_ >= QueueTransparent || blendState().blending(); }

    /// The main texture (None: plain colour).
    ProceduralTexture mainTexture() const { return mainTexture_; }
    /// Sets the main texture.
    void setMainTexture(ProceduralTexture t) { mainTexture_ = t; }
    /// Texture by property name; only "_MainTex" has an effect.
    void setTexture(const std::string& name, ProceduralTexture t);
    /// The texture by property name (None for names other than "_MainTex").
    ProceduralTexture getTexture(const std::string& name) const;
    /// The colour the texture is multiplied by (on top of the main colour).
    const Color& mainTextureTint() const { return textureTint_; }
    /// Sets the texture tint.
    void setMainTextureTint(const Color& c) { textureTint_ = c; }
    /// Texture coordinate offset, added after scaling (animating it scrolls the texture).
    Vector2 mainTextureOffset() const { return textureOffset_; }
    /// Sets the texture offset.
    void setMainTextureOffset(const Vector2& o) { textureOffset_ = o; }
    /// Texture coordinate scale (tiling).
    Vector2 mainTextureScale() const { return textureScale_; }
    /// Sets the texture scale.
    void setMainTextureScale(const Vector2& s) { textureScale_ = s; }
    /// Offset by texture property name ("_MainTex" is the main texture).
    void setTextureOffset(const std::string& name, const Vector2& o);
    /// The offset by texture property name (zero for names other than "_MainTex").
    Vector2 getTextureOffset(const std::string& name) const;
    /// Scale by texture property name ("_MainTex" is the main texture).
    void setTextureScale(const std::string& name, const Vector2& s);
    /// The scale by texture property name (one for names other than "_MainTex").
    Vector2 getTextureScale(const std::string& name) const;

    /// Unlit materials show their colour (and texture) without shading.
    bool unlit() const { return unlit_; }
    /// Switches shading off or on.
    void setUnlit(bool u) { unlit_ = u; }
    /// Light the surface gives off by itself, added after shading.
    const Color& emission() const { return emission_; }
    /// Sets the emitted light.
    void setEmission(const Color& c) { emission_ = c; }

    /// Names the procedural textures: "Stripes", "Checker", "Water", "Grid"; "" for None.
    static const char* textureName(ProceduralTexture t);
    /// The texture of that name; None for "" or an unknown name.
    static ProceduralTexture textureFromName(const std::string& name);
    /// The blend factor of a material number; fallback for numbers that have no factor.
    static BlendFactor blendFactorFromInt(int value, BlendFactor fallback);

private:
    std::string name_;
    Color color_ = Color::white();
    Color emission_ = Color::black();
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    int renderQueue_ = QueueGeometry;
    ProceduralTexture mainTexture_ = ProceduralTexture::None;
    Color textureTint_ = Color::white();
    Vector2 textureOffset_;
    Vector2 textureScale_ = Vector2::one();
    bool unlit_ = false;
};

}  // namespace bf
