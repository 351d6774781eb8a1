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

void Optimization::start() { InvokeRepeating("CheckSpawnPoint", 0.0f, 5.0f); }

void Optimization::onDisable() { CancelInvoke("CheckSpawnPoint"); }

void Optimization::CheckSpawnPoint() {
    const int s = PlayerPrefs::GetInt(PrefsKeys::SpawnPoint, 0);
    const bool show = s >= minValue && s <= maxValue;
    // Copy the list first: activating a child runs its moments, which may add or move children.
    std::vector<Handle<GameObject>> children;
    for (Transform* c : transform()->children()) children.emplace_back(c->gameObject());
    for (auto& h : children)
        if (GameObject* c = h.get())
            if (c->activeSelf() != show) c->setActive(show);
}

}  // namespace bf
