/*
 * Shows the character model whose index is stored and lends its animation setup to the shared
 * animator. The first selector to wake becomes the instance, and UpdatePlayer() can be called
 * again after the stored index changes.
 */
#include "core/PlayerSelector.h"

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/storage/PlayerPrefs.h"

namespace bf {

void PlayerSelector::reflect(TypeBuilder<PlayerSelector>& t) {
    t.field("players", &PlayerSelector::players).field("animator", &PlayerSelector::animator).op<&PlayerSelector::UpdatePlayer>("UpdatePlayer");
}
BF_REGISTER_COMPONENT(PlayerSelector)

void PlayerSelector::awake() {
    if (!instance_) instance_ = Handle<PlayerSelector>(this);
    else Engine::get().destroy(gameObject());
    UpdatePlayer();
}

void PlayerSelector::UpdatePlayer() {
    int s = PlayerPrefs::GetInt(SelectedKey, 0);
    GameObject* chosen = s >= 0 && s < static_cast<int>(players.size()) ? players[static_cast<size_t>(s)].get() : nullptr;
    Animator* anim = animator.get();
    if (chosen && anim) {
        // Inactive children are searched too, since the chosen model may still be hidden at this
        // point.
        if (Animator* own = chosen->getComponentInChildren<Animator>(true)) {
            anim->setController(own->controller());
            anim->setAvatar(own->avatar());
        }
    }
    // An index outside the list hides every model, such as 3 with three models.
    for (size_t i = 0; i < players.size(); ++i)
        if (GameObject* p = players[i].get()) p->setActive(static_cast<int>(i) == s);
}

}  // namespace bf
