#include "minigames/glass_bridge/GameManagerGlassBridge.h"

namespace bf {

void GameManagerGlassBridge::reflect(TypeBuilder<GameManagerGlassBridge>& t) {
    reflectCoins(t);
    t.op("UpdateCoinText", &GameManagerGlassBridge::UpdateCoinText);
}
BF_REGISTER_COMPONENT(GameManagerGlassBridge)

void GameManagerGlassBridge::awake() { Instance = Handle<GameManagerGlassBridge>(this); }

void GameManagerGlassBridge::UpdateCoinText() { refreshCoinTexts(); }

}  // namespace bf
