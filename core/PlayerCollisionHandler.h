#pragma once
#include "platform/engine/Reflect.h"
#include "platform/render/MeshData.h"

namespace bf {

/// Turns the player's (or a bot's) contacts into game events: kill floors, coins, the Parkour
/// goal and flags, falling plates and moving platforms; sends the start, win and fail events.
class PlayerCollisionHandler : public Behaviour {
    BF_COMPONENT(PlayerCollisionHandler)
public:
    bool isPlayer = true;
    bool isRainingMode = false;
    bool IsGlassMode = false;
    bool IsFallingBlocks = false;
    bool IsColorFloorMode = false;
    bool IsParkourMode = false;
    Vector3 initialSpawnPosition;
    Quaternion initialRotation;
    AssetRef<MeshData> Cube;
    int DeadCount = 0;
    /// The player's handler; set before the first frame, never cleared.
    static inline Handle<PlayerCollisionHandler> instance;

    static void reflect(TypeBuilder<PlayerCollisionHandler>& t);
    void start() override;
    void onCollisionEnter(const Collision& c) override;
    void onTriggerEnter(Collider& other) override;

    /// Sends the start event of the active scene, when online.
    void FireBaseStart();
    /// Sends the win event of a build index, when online and on the player's handler.
    void FireBaseWinEvent(int sceneIndexToLoad);
    /// Sends the fail event of a build index, under the same conditions.
    void FireBaseFailEvent(int sceneIndexToLoad);
    /// Credits one collected coin.
    void AddCoins();
    /// Switches the third-person controls back on one second from now.
    void ToggleController();
    /// Stands the character upright and enables the third-person controller and its input.
    void TurnControlsOn();

    /// The analytics event names of a build index ("" outside 2..6).
    static std::string startEventName(int sceneIndex);
    static std::string winEventName(int sceneIndex);
    static std::string failEventName(int sceneIndex);

private:
    void onFail(GameObject* touched, Collider* touchedCollider);
    void send(const std::string& eventName);
    bool online() const;
};

}  // namespace bf
