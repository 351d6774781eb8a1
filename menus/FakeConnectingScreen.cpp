/*
 * Plays a pretend matchmaking wait that contacts no one: the player count comes from random draws.
 * Enabling the screen pauses the game, resets the counters and starts a coroutine that ticks in
 * real time. When the countdown ends only the panels are swapped; the time scale returns to 1 when
 * this object is disabled.
 */
#include "menus/FakeConnectingScreen.h"

#include <cmath>

#include "core/PrefsKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Random.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace bf {

void FakeConnectingScreen::reflect(TypeBuilder<FakeConnectingScreen>& t) {
    t.field("connectingText", &FakeConnectingScreen::connectingText)
        .field("waitingForPlayerText", &FakeConnectingScreen::waitingForPlayerText)
        .field("estimatedTimeText", &FakeConnectingScreen::estimatedTimeText)
        .field("maxPlayers", &FakeConnectingScreen::maxPlayers)
        .field("waitTime", &FakeConnectingScreen::waitTime)
        .field("connectingPanel", &FakeConnectingScreen::connectingPanel)
        .field("nextPanel", &FakeConnectingScreen::nextPanel)
        .field("currentTime", &FakeConnectingScreen::currentTime)
        .field("currentPlayers", &FakeConnectingScreen::currentPlayers)
        .op("cross", &FakeConnectingScreen::cross);
}
BF_REGISTER_COMPONENT(FakeConnectingScreen)

void FakeConnectingScreen::onEnable() {
    Engine::get().setTimeScale(0.0f);
    // Reset on every enable, so a screen shown again starts its countdown from the beginning.
    currentPlayers = 0;
    currentTime = waitTime;
    startCoroutine(ConnectingSequence());
    if (PlayerPrefs::GetInt(PrefsKeys::LoadingSkip, 0) == 1) {
        gameObject()->setActive(false);
        Engine::get().setTimeScale(1.0f);
    }
}

void FakeConnectingScreen::onDisable() { Engine::get().setTimeScale(1.0f); }

// Does not stop the countdown or touch the time scale.
void FakeConnectingScreen::cross() {
    if (GameObject* p = connectingPanel.get()) p->setActive(true);
    if (GameObject* p = nextPanel.get()) p->setActive(true);
}

Routine FakeConnectingScreen::ConnectingSequence() {
    while (currentTime > 0.0f) {
        if (GameObject* p = connectingPanel.get()) p->setActive(true);
        // About half of the ticks add a player, and the count stops at maxPlayers. A short wait
        // can end well below it.
        if (Random::value() > 0.5f && currentPlayers < maxPlayers) ++currentPlayers;
        if (Text* t = connectingText.get()) t->setText("CONNECTING...");
        if (Text* t = waitingForPlayerText.get())
            t->setText(Format::of("WAITING FOR PLAYER ... {0:00}/{1:00}", currentPlayers, maxPlayers));
        // Rounded up so that the label never shows 0: a waitTime of 2.5 shows 3, 2, 1 and takes
        // three passes.
        if (Text* t = estimatedTimeText.get())
            t->setText(Format::of("ESTIMATED WAIT TIME {0}sec", static_cast<int>(std::ceil(currentTime))));
        currentTime -= 1.0f;
        // Must be real time: the time scale is 0 here, so a wait in game time would never end.
        co_await WaitForSecondsRealtime(1.0f);
    }
    if (GameObject* p = connectingPanel.get()) p->setActive(false);
    if (GameObject* p = nextPanel.get()) p->setActive(true);
}

}  // namespace bf
