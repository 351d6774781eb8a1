#include "minigames/parkour/GameManagerParkour.h"

namespace bf {

void GameManagerParkour::reflect(TypeBuilder<GameManagerParkour>& t) {
    reflectCoins(t);
    t.field("SkipPanel", &GameManagerParkour::SkipPanel)
        .field("WinPanel", &GameManagerParkour::WinPanel)
        .op("UpdateCoinText", &GameManagerParkour::UpdateCoinText);
}
BF_REGISTER_COMPONENT(GameManagerParkour)

void GameManagerParkour::awake() { Instance = Handle<GameManagerParkour>(this); }

void GameManagerParkour::UpdateCoinText() { refreshCoinTexts(); }

}  // namespace bf
