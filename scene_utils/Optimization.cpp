/*
 * Compares the saved checkpoint with an inclusive range on a repeating timer and switches the
 * direct children to match.
 */
#include "scene_utils/Optimization.h"

#include <vector>

#include "core/PrefsKeys.h"
#include "platform/storage/PlayerPrefs.h"

namespace bf {

void Optimization::reflect(TypeBuilder<Optimization>& t) {
    t.field("minValue", &Optimization::minValue)
        .field("maxValue", &Optimization::maxValue)
        .op("CheckSpawnPoint", &Optimization::CheckSpawnPoint);
}
BF_REGISTER_COMPONENT(Optimization)

void Optimization::start() { invokeRepeating("CheckSpawnPoint", 0.0f, 5.0f); }

// The name has to be the one start passed to invokeRepeating.
void Optimization::onDisable() { cancelInvoke("CheckSpawnPoint"); }

void Optimization::CheckSpawnPoint() {
    // With nothing saved the checkpoint counts as 0, which the default range 0 to 0 shows.
    const int point = PlayerPrefs::GetInt(PrefsKeys::SpawnPoint, 0);
    const bool show = point >= minValue && point <= maxValue;
    // Copy first: switching a child may run moments that re-parent objects.
    std::vector<Transform*> children = transform()->children();
    for (Transform* c : children) {
        GameObject* go = c->gameObject();
        // Children already in the wanted state are not switched again.
        if (go->activeSelf() != show) go->setActive(show);
    }
}

}  // namespace bf
