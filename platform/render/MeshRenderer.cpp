/*
 * Holds a mesh handle and a list of material handles, and makes a private copy of a material the
 * first time it is asked for through material() or ownMaterials(). own_ runs parallel to materials
 * and marks the slots that already hold a copy. Loading settings or replacing materials through
 * the setters clears the marks, so the next request copies again instead of editing a shared
 * asset.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/Matrix4x4.h"
#include "platform/render/RenderList.h"

namespace bf {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("shadowRadius", &MeshRenderer::shadowRadius);
}
BF_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::onSettingsLoaded() { own_.assign(materials.size(), false); }

Material* MeshRenderer::material() {
    if (materials.empty()) return nullptr;
    // materials is public and can be resized directly; a length mismatch resets the marks, which
    // also keeps own_[0] in range.
    if (own_.size() != materials.size()) own_.assign(materials.size(), false);
    if (!own_[0] && materials[0].asset) {
        auto copy = std::make_shared<Material>(*materials[0].asset);
        copy->setName(materials[0].asset->name() + " (Instance)");
        materials[0].asset = copy;
        own_[0] = true;
    }
    return materials[0].get();
}

std::vector<Material*> MeshRenderer::ownMaterials() {
    std::vector<Material*> out;
    if (own_.size() != materials.size()) own_.assign(materials.size(), false);
    for (size_t i = 0; i < materials.size(); ++i) {
        if (!own_[i] && materials[i].asset) {
            auto copy = std::make_shared<Material>(*materials[i].asset);
            copy->setName(materials[i].asset->name() + " (Instance)");
            materials[i].asset = copy;
            own_[i] = true;
        }
        // Slots without an asset get an entry too, so index i in the result matches materials[i].
        out.push_back(materials[i].get());
    }
    return out;
}

void MeshRenderer::setSharedMaterial(const AssetRef<Material>& m) {
    if (materials.empty()) materials.push_back(m);
    else materials[0] = m;
    own_.assign(materials.size(), false);
}

void MeshRenderer::setMaterials(std::vector<AssetRef<Material>> m) {
    materials = std::move(m);
    own_.assign(materials.size(), false);
}

void MeshRenderer::setMesh(std::shared_ptr<MeshData> m, const std::string& name) {
    mesh.asset = std::move(m);
    // An empty name falls back to the mesh's own; with no mesh either, it stays empty.
    mesh.name = name.empty() && mesh.asset ? mesh.asset->name() : name;
}

Bounds MeshRenderer::bounds() const {
    if (!mesh.asset) return Bounds(transform()->position(), {});
    Matrix4x4 world = Matrix4x4::trs(transform()->position(), transform()->rotation(), transform()->lossyScale());
    return RenderList::transformBounds(mesh.asset->bounds(), world);
}

}  // namespace bf
