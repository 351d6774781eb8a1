/*
 * Stores a surface's properties and turns the integer ones into a blend state. Named colours,
 * integers and floats go into maps, except the two colours that have fields of their own.
 * blendState() works through getInt() and blendFactorFromInt() each time it is called, so a
 * changed property shows at once and no cached state can go stale.
 */
#include "platform/render/Material.h"

namespace bf {

namespace {
const char* const kMainTex = "_MainTex";
}

Material::Material(std::string name, const Color& color) : name_(std::move(name)), color_(color) {}

// The two special names write the same fields as setColor(c) and setEmission(), so both routes
// agree and the map holds just the other names.
void Material::setColor(const std::string& name, const Color& c) {
    if (name == "_Color")
        color_ = c;
    else if (name == "_EmissionColor")
        emission_ = c;
    else
        colors_[name] = c;
}

Color Material::getColor(const std::string& name) const {
    if (name == "_Color") return color_;
    if (name == "_EmissionColor") return emission_;
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::black() : it->second;
}

// A stored value wins. For the four blend names the caller's fallback is ignored:
// getInt("_ZWrite", 0) gives 1 when unset.
int Material::getInt(const std::string& name, int fallback) const {
    auto it = ints_.find(name);
    if (it != ints_.end()) return it->second;
    if (name == "_SrcBlend") return static_cast<int>(BlendFactor::One);
    if (name == "_DstBlend") return static_cast<int>(BlendFactor::Zero);
    if (name == "_ZWrite") return 1;
    if (name == "_Cull") return static_cast<int>(CullMode::Back);
    return fallback;
}

float Material::getFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    if (it != floats_.end()) return it->second;
    if (name == "_Glossiness") return 0.25f;
    return fallback;
}

BlendState Material::blendState() const {
    BlendState s;
    // A number outside the enum falls back to the replace setting, so 11 as "_SrcBlend" reads as
    // One.
    s.src = blendFactorFromInt(getInt("_SrcBlend"), BlendFactor::One);
    s.dst = blendFactorFromInt(getInt("_DstBlend"), BlendFactor::Zero);
    s.zWrite = getInt("_ZWrite") != 0;
    int cull = getInt("_Cull");
    // The range is checked before the cast, so a value such as 3 becomes Back, not an enumerator
    // that doesn't exist.
    s.cull = (cull >= 0 && cull <= 2) ? static_cast<CullMode>(cull) : CullMode::Back;
    return s;
}

void Material::setTexture(const std::string& name, ProceduralTexture t) {
    if (name == kMainTex) mainTexture_ = t;
}

ProceduralTexture Material::getTexture(const std::string& name) const {
    return name == kMainTex ? mainTexture_ : ProceduralTexture::None;
}

void Material::setTextureOffset(const std::string& name, const Vector2& o) {
    if (name == kMainTex) textureOffset_ = o;
}

Vector2 Material::getTextureOffset(const std::string& name) const {
    return name == kMainTex ? textureOffset_ : Vector2::zero();
}

void Material::setTextureScale(const std::string& name, const Vector2& s) {
    if (name == kMainTex) textureScale_ = s;
}

Vector2 Material::getTextureScale(const std::string& name) const {
    return name == kMainTex ? textureScale_ : Vector2::one();
}

const char* Material::textureName(ProceduralTexture t) {
    switch (t) {
        case ProceduralTexture::Stripes: return "Stripes";
        case ProceduralTexture::Checker: return "Checker";
        case ProceduralTexture::Water: return "Water";
        case ProceduralTexture::Grid: return "Grid";
        case ProceduralTexture::None: break;
    }
    // Reached for None and for a value outside the enum.
    return "";
}

// Searches with textureName(), so the two directions can't disagree; a new texture must be added
// to this list as well as to the switch there.
ProceduralTexture Material::textureFromName(const std::string& name) {
    for (ProceduralTexture t : {ProceduralTexture::Stripes, ProceduralTexture::Checker, ProceduralTexture::Water,
                                ProceduralTexture::Grid})
        if (name == textureName(t)) return t;
    return ProceduralTexture::None;
}

BlendFactor Material::blendFactorFromInt(int value, BlendFactor fallback) {
    // The bounds are the lowest and highest BlendFactor numbers and must follow the enum if it
    // grows.
    if (value < 0 || value > 10) return fallback;
    return static_cast<BlendFactor>(value);
}

}  // namespace bf
