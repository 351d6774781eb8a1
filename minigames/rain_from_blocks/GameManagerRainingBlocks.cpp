#include "minigames/rain_from_blocks/GameManagerRainingBlocks.h"

#include "core/SoundManager.h"
#include "platform/engine/Log.h"

namespace bf {

void GameManagerRainingBlocks::reflect(TypeBuilder<GameManagerRainingBlocks>& t) {
    reflectCoins(t);
    t.field("lives", &GameManagerRainingBlocks::lives)
        .field("gameOverPanel", &GameManagerRainingBlocks::gameOverPanel)
        .op("UpdateCoinText", &GameManagerRainingBlocks::UpdateCoinText);
}
BF_REGISTER_COMPONENT(GameManagerRainingBlocks)

void GameManagerRainingBlocks::awake() { Instance = Handle<GameManagerRainingBlocks>(this); }

void GameManagerRainingBlocks::TriggerGameOver(GameObject* player, GameObject* block) {
    (void)player;
    (void)block;
    if (lives <= 0) return;
    --lives;
    SoundManager::Play("Crushed");
    if (lives == 0) {
        if (GameObject* p = gameOverPanel.get()) p->setActive(true);
        SoundManager::Play("Fail");
    }
}

void GameManagerRainingBlocks::UpdateCoinText() { refreshCoinTexts(); }

}  // namespace bf
