#pragma once
#include "platform/animation/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflect.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

class GameManagerGlassBridge;

/// Drives one Glass Bridge bot: wanders around its spawn point in the lobby; when the gates open
/// it walks onto its row-0 tile, then jumps from row to row (taking the remaining tile where one
/// has broken, otherwise guessing, sometimes knowingly right), pausing between jumps, and walks
/// to the end point. A bot that breaks through falls; touching a "Fail" object puts it back at
/// its spawn point, and it starts the crossing again two seconds later. Moves by setting its
/// position along straight lines and jump arcs; its rigid body only serves for falling.
class NPCGlassController : public Behaviour {
    BF_COMPONENT(NPCGlassController)
public:
    /// Walking speed, units per second.
    float moveSpeed = 0.5f;
    /// Upward impulse at take-off; the arc rises jumpForce x 0.5 above the straight line.
    float jumpForce = 2.0f;
    /// Seconds of one jump.
    float jumpDuration = 0.5f;
    /// Radius of wandering around wanderCenter.
    float wanderRadius = 3.0f;
    /// Seconds between wander steps.
    float wanderInterval = 2.0f;
    /// Largest horizontal offset of a landing point from the tile's centre.
    float tileOffsetRadius = 0.3f;
    /// Row stood on during the crossing; -1 before it.
    int currentTileIndex = -1;
    /// The round manager (taken before the first frame).
    Handle<GameManagerGlassBridge> gameManager;
    /// The bot's own body and animator (taken before the first frame).
    Handle<Rigidbody> rb;
    Handle<Animator> animator;
    /// A walk or jump is under way.
    bool isMoving = false;
    /// Broke through a tile and is falling.
    bool hasFallen = false;
    /// The crossing has been started.
    bool gameStarted = false;
    /// Centre of wandering, and where the bot is put back after a fall.
    Vector3 wanderCenter;
    Vector3 initialSpawnPosition;
    /// The row-0 tile the manager gave; kept for restarts.
    Handle<GameObject> firstTargetTile;
    /// Position held while waiting between jumps.
    Vector3 lockedPosition;
    /// The current wander walk.
    CoroutineHandle moveRoutine;

    /// Lists the settings and the operations scheduled by name.
    static void reflect(TypeBuilder<NPCGlassController>& t);
    /// Takes the body, the animator and the manager, records the spawn point, starts wandering.
    void start() override;
    /// A "Fail" contact puts the bot back at its spawn point.
    void onCollisionEnter(const Collision& c) override;

    /// Begins the crossing towards a row-0 tile.
    void StartGame(Handle<GameObject> firstTile);
    /// The bot broke a tile: stop everything and drop.
    void Fall();
    /// Starts the crossing again after a fall.
    void ResetGame();
    /// One wander step (a repeating scheduled call).
    void Wander();
    /// The tile of a row a bot jumps to: the one left when the other has broken, else a guess
    /// that knowingly takes the safe one 30 per cent of the time; nullptr when both are gone.
    static GameObject* PickTile(GameObject* left, GameObject* right);

private:
    Routine MoveTo(Vector3 targetPos);
    Routine JumpTo(Handle<GameObject> targetTile);
    Routine MoveAcrossBridge();
    void setMovingAnim(bool moving);
    void face(const Vector3& towards);
};

}  // namespace bf
