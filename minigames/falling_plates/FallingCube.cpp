/*
 * Runs a plate's fall as one timed coroutine: StartFalling sets the guard flag and starts it, then
 * it swaps the mesh, waits, releases the body and schedules destruction.
 */
#include "minigames/falling_plates/FallingCube.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace bf {

void FallingCube::reflect(TypeBuilder<FallingCube>& t) { t.field("isFalling", &FallingCube::isFalling); }
BF_REGISTER_COMPONENT(FallingCube)

MeshRenderer* FallingCube::plateRenderer() const {
    if (MeshRenderer* own = gameObject()->getComponent<MeshRenderer>()) return own;
    // Children are searched in order, inactive objects included.
    for (Transform* child : transform()->children())
        if (MeshRenderer* r = child->gameObject()->getComponentInChildren<MeshRenderer>(true)) return r;
    return nullptr;
}

void FallingCube::StartFalling(const std::shared_ptr<MeshData>& cubeMesh) {
    if (isFalling) return;
    isFalling = true;
    startCoroutine(SetFalling(cubeMesh));
}

// The mesh pointer is taken by value because a reference could dangle once the coroutine suspends.
Routine FallingCube::SetFalling(std::shared_ptr<MeshData> cubeMesh) {
    if (cubeMesh)
        if (MeshRenderer* r = plateRenderer()) r->setMesh(cubeMesh, cubeMesh->name());
    co_await WaitForSeconds(holdSeconds);
    Engine& e = Engine::get();
    gameObject()->setLayer(e.nameToLayer("NoNav"));
    if (Rigidbody* rb = gameObject()->getComponent<Rigidbody>()) rb->setKinematic(false);
    // Destruction is delayed, so the plate is still there to be seen dropping.
    e.destroy(gameObject(), dropSeconds);
    isFalling = false;
}

}  // namespace bf
