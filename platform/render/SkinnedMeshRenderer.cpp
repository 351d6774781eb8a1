/*
 * Exposes the four settings inherited from MeshRenderer under this type's own reflection and
 * registers it as a component of its own.
 */
#include "platform/render/SkinnedMeshRenderer.h"

namespace bf {

void SkinnedMeshRenderer::reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("shadowRadius", &MeshRenderer::shadowRadius);
}
BF_REGISTER_COMPONENT(SkinnedMeshRenderer)

}  // namespace bf
