#include "minigames/falling_plates/FallingCube.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace bf {

void FallingCube::reflect(TypeBuilder<FallingCube>& t) {
    t.field("fallDelay", &FallingCube::fallDelay).op("Drop", &FallingCube::Drop);
}
BF_REGISTER_COMPONENT(FallingCube)

void FallingCube::StartFalling(const std::shared_ptr<MeshData>& mesh) {
    if (isFalling) return;
    isFalling = true;
    if (mesh)
        if (auto* r = gameObject()->getComponent<MeshRenderer>()) r->setMesh(mesh);
    Invoke("Drop", fallDelay);
}

void FallingCube::Drop() {
    Rigidbody* rb = gameObject()->getComponent<Rigidbody>();
    if (!rb) rb = gameObject()->addComponent<Rigidbody>();
    rb->setKinematic(false);
    rb->setUseGravity(true);
    Engine::get().destroy(gameObject(), 3.0f);
}

}  // namespace bf
