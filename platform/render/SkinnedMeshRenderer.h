#pragma once
#include "platform/render/MeshRenderer.h"

namespace bf {

/// A renderer whose mesh is meant to be deformed at run time: code reads the shared mesh, writes
/// vertex positions into a mesh of its own every frame and hands that mesh to the renderer. It
/// draws like a MeshRenderer (same settings); the shared mesh asset is never changed through it.
class SkinnedMeshRenderer : public MeshRenderer {
    BF_COMPONENT(SkinnedMeshRenderer)
public:
    static void reflect(TypeBuilder<SkinnedMeshRenderer>& t);

    /// The mesh drawn now (the asset until a deformed copy is handed over).
    MeshData* sharedMesh() const { return mesh.get(); }
    /// The shared pointer of the mesh drawn now.
    const std::shared_ptr<MeshData>& sharedMeshPtr() const { return mesh.asset; }
    /// Draws this mesh from now on (its vertices may be rewritten every frame).
    void setSharedMesh(std::shared_ptr<MeshData> m) { setMesh(std::move(m), mesh.name); }
};

}  // namespace bf
