/*
 * Rebuilds the bridge's vertices each frame from the rest positions saved in start() and hands
 * them to the renderer through a private mesh copy. Without a renderer or mesh, update() does
 * nothing.
 */
#include "minigames/parkour/BridgeSway.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace bf {

void BridgeSway::reflect(TypeBuilder<BridgeSway>& t) {
    t.field("swayHeight", &BridgeSway::swayHeight)
        .field("swaySpeed", &BridgeSway::swaySpeed)
        .field("waveLength", &BridgeSway::waveLength)
        .field("angle", &BridgeSway::angle);
}
BF_REGISTER_COMPONENT(BridgeSway)

void BridgeSway::start() {
    SkinnedMeshRenderer* r = gameObject()->getComponent<SkinnedMeshRenderer>();
    skinnedMeshRenderer = Handle<SkinnedMeshRenderer>(r);
    if (!r) return;
    mesh = r->sharedMeshPtr();
    if (mesh) originalVertices = mesh->vertices();
}

void BridgeSway::update() {
    SkinnedMeshRenderer* r = skinnedMeshRenderer.get();
    if (!r || !mesh) return;
    angle += swaySpeed * Engine::get().deltaTime();
    if (!deformed_) {
        deformed_ = std::make_shared<MeshData>(*mesh);
        deformed_->setName(mesh->name() + " (Sway)");
    }
    std::vector<Vector3> v;
    v.reserve(originalVertices.size());
    // Working from rest positions keeps offsets from piling up. With waveLength 2, points about
    // 12.6 units apart in x move together; a positive swaySpeed sends the crests towards lower x.
    for (const Vector3& p : originalVertices) v.emplace_back(p.x, p.y + swayHeight * std::sin(angle + p.x / waveLength), p.z);
    deformed_->setVertices(std::move(v));
    deformed_->recalculateNormals();
    if (r->sharedMeshPtr() != deformed_) r->setSharedMesh(deformed_);
}

}  // namespace bf
