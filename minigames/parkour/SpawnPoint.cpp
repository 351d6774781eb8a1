/*
 * Turns a checkpoint green by two routes: a check of the saved progress half a second after
 * enabling, and the player's touch. Both end in the same painting step, which gives the same look
 * when repeated.
 */
#include "minigames/parkour/SpawnPoint.h"

#include "core/PrefsKeys.h"
#include "minigames/parkour/GameManagerParkour.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PlayerPrefs.h"

namespace bf {

// onEnable names ChangeMaterialsIfUnlocked by string, so a rename has to cover both places.
void SpawnPoint::reflect(TypeBuilder<SpawnPoint>& t) {
    t.field("SpawnPointNumber", &SpawnPoint::SpawnPointNumber)
        .field("GreenMat", &SpawnPoint::GreenMat)
        .op("ChangeMaterialsIfUnlocked", &SpawnPoint::ChangeMaterialsIfUnlocked)
        .op("ApplyMaterialsToChildren", &SpawnPoint::ApplyMaterialsToChildren);
}
BF_REGISTER_COMPONENT(SpawnPoint)

void SpawnPoint::onEnable() { invoke("ChangeMaterialsIfUnlocked", 0.5f); }

void SpawnPoint::ChangeMaterialsIfUnlocked() {
    // With 3 saved, checkpoint 3 passes and checkpoint 4 stays unpainted; nothing saved counts as
    // 0.
    if (PlayerPrefs::GetInt(PrefsKeys::SpawnPoint, 0) >= SpawnPointNumber) ApplyMaterialsToChildren();
}

void SpawnPoint::onTriggerEnter(Collider& other) {
    if (!other.gameObject()->compareTag("Player")) return;
    if (GameManagerParkour* m = GameManagerParkour::Instance.get()) m->SaveSpawnPoint(SpawnPointNumber);
    // Painted without rereading the saved progress, so the touch shows at once, even when there is
    // no manager.
    ApplyMaterialsToChildren();
}

void SpawnPoint::ApplyMaterialsToChildren() {
    if (!GreenMat) return;
    for (Renderer* c : gameObject()->getComponentsInChildren<Renderer>(true)) {
        auto* r = dynamic_cast<MeshRenderer*>(c);
        if (!r) continue;
        GameObject* owner = r->gameObject();
        // The parts are found by exact object name, so renaming them in the scene leaves them
        // unpainted.
        if (owner->name() == "Base_Ring") {
            r->setSharedMaterial(GreenMat);
        } else if (owner->name() == "Flag_Cloth") {
            r->setSharedMaterial(GreenMat);
            if (Animator* a = owner->getComponent<Animator>()) a->setEnabled(true);
            else Log::warning("Flag_Cloth object has no Animator component.");
        }
    }
    painted_ = true;
}

}  // namespace bf
