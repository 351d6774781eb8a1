#include "minigames/falling_plates/GameManagerFallingBlocks.h"

#include "core/SoundManager.h"

namespace bf {

void GameManagerFallingBlocks::reflect(TypeBuilder<GameManagerFallingBlocks>& t) {
    reflectCoins(t);
    t.field("failPanel", &GameManagerFallingBlocks::failPanel)
        .op("ShowFailPanel", &GameManagerFallingBlocks::ShowFailPanel)
        .op("CollectCoin", &GameManagerFallingBlocks::CollectCoin);
}
BF_REGISTER_COMPONENT(GameManagerFallingBlocks)

void GameManagerFallingBlocks::awake() { Instance = Handle<GameManagerFallingBlocks>(this); }

void GameManagerFallingBlocks::ShowFailPanel() {
    if (GameObject* p = failPanel.get()) p->setActive(true);
    SoundManager::Play("Fail");
}

void GameManagerFallingBlocks::CollectCoin() { refreshCoinTexts(); }

}  // namespace bf
