#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/math/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/Renderer.h"

namespace bf {

/// Draws a mesh (by name) with an ordered list of materials. A material asset shared by many
/// renderers changes them all; material() gives this renderer a private copy.
class MeshRenderer : public Renderer {
    BF_COMPONENT(MeshRenderer)
public:
    AssetRef<MeshData> mesh;
    std::vector<AssetRef<Material>> materials;
    bool castShadows = false;
    /// Radius of the blob shadow under the object when castShadows is on.
    float shadowRadius = 0.5f;

    static void reflect(TypeBuilder<MeshRenderer>& t);
    void onSettingsLoaded() override;

    /// The first material as it is shared (the asset).
    Material* sharedMaterial() const { return materials.empty() ? nullptr : materials[0].get(); }
    /// The first material as this renderer's own copy (made on first use).
    Material* material();
    /// Every material as this renderer's own copy.
    std::vector<Material*> ownMaterials();
    int materialCount() const { return static_cast<int>(materials.size()); }
    void setSharedMaterial(const AssetRef<Material>& m);
    void setMaterials(std::vector<AssetRef<Material>> m);
    /// Replaces the drawn mesh.
    void setMesh(std::shared_ptr<MeshData> m, const std::string& name = "");
    /// World bounds of the mesh as placed.
    Bounds bounds() const;

private:
    std::vector<bool> own_;
};

}  // namespace bf
