/*
 * Looks up nextLevel in the course manager's levels list when the player enters the trigger, then
 * switches off sections listed before it, sparing the one that is the switch's parent. A section's
 * place in that list decides whether it counts as earlier, so the list must keep course order.
 */
#include "minigames/parkour/LevelSwitch.h"

#include "minigames/parkour/GameManagerParkour.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"

namespace bf {

void LevelSwitch::reflect(TypeBuilder<LevelSwitch>& t) { t.field("nextLevel", &LevelSwitch::nextLevel); }
BF_REGISTER_COMPONENT(LevelSwitch)

void LevelSwitch::onTriggerEnter(Collider& other) {
    if (!other.gameObject()->compareTag("Player")) return;
    GameManagerParkour* m = GameManagerParkour::Instance.get();
    if (!m) return;
    GameObject* next = nextLevel.get();
    int index = -1;
    for (size_t i = 0; i < m->levels.size(); ++i)
        if (next && m->levels[i].get() == next) {
            index = static_cast<int>(i);
            break;
        }
    // An empty nextLevel ends here too, because the search matches nothing without a target.
    if (index < 0) {
        Log::error("Next level not found in GameManagerParkour levels list!");
        return;
    }
    Transform* parent = transform()->parent();
    GameObject* own = parent ? parent->gameObject() : nullptr;
    for (int i = 0; i < index; ++i) {
        // Copy the handle: deactivating a section can run moments that change the list.
        GameObject* level = m->levels[static_cast<size_t>(i)].get();
        if (level && level != next && level != own) level->setActive(false);
        else next->setActive(true);
    }
}

}  // namespace bf
