#include "minigames/color_floor/ColorFloorGameManager.h"

#include "core/SoundManager.h"

namespace bf {

void ColorFloorGameManager::reflect(TypeBuilder<ColorFloorGameManager>& t) {
    reflectCoins(t);
    t.field("gameOverPanel", &ColorFloorGameManager::gameOverPanel)
        .op("TriggerGameOver", &ColorFloorGameManager::TriggerGameOver)
        .op("AddCoin", &ColorFloorGameManager::AddCoin);
}
BF_REGISTER_COMPONENT(ColorFloorGameManager)

void ColorFloorGameManager::awake() { Instance = Handle<ColorFloorGameManager>(this); }

void ColorFloorGameManager::TriggerGameOver() {
    if (isGameOver) return;
    isGameOver = true;
    if (GameObject* p = gameOverPanel.get()) p->setActive(true);
    SoundManager::Play("Fail");
}

void ColorFloorGameManager::AddCoin() { refreshCoinTexts(); }

}  // namespace bf
