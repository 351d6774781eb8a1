#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

class GameObject;
class Text;

/// The matchmaking screen in front of a mini-game: while it is shown the game is paused (time
/// scale 0) and, once a second of real time, "CONNECTING..." is shown with a player count that
/// climbs at random towards maxPlayers and a countdown from waitTime; when the countdown ends the
/// connecting panel closes and the next panel opens. The game runs again (time scale 1) when the
/// screen's object is hidden. Once the stored "loadingskip" is 1 the screen closes itself at once.
class FakeConnectingScreen : public Behaviour {
    BF_COMPONENT(FakeConnectingScreen)
public:
    /// Shows "CONNECTING...".
    Handle<Text> connectingText;
    /// Shows the player count.
    Handle<Text> waitingForPlayerText;
    /// Shows the countdown.
    Handle<Text> estimatedTimeText;
    /// The count's ceiling and the number after the slash.
    int maxPlayers = 10;
    /// Seconds of real time the screen stays, and where the countdown starts.
    float waitTime = 15.0f;
    /// Shown during the countdown, hidden at its end.
    Handle<GameObject> connectingPanel;
    /// Opened when the countdown ends.
    Handle<GameObject> nextPanel;
    /// Seconds left in the countdown.
    float currentTime = 0.0f;
    /// The player count shown so far.
    int currentPlayers = 0;

    /// Lists the settings and the button operation.
    static void reflect(TypeBuilder<FakeConnectingScreen>& t);
    /// Pauses the game and starts the countdown (or closes at once when skipped for good).
    void onEnable() override;
    /// Lets the game run again.
    void onDisable() override;
    /// The screen's close button: shows both the connecting and the next panel.
    void cross();

private:
    Routine ConnectingSequence();
};

}  // namespace bf
