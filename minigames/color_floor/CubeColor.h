#pragma once
#include <string>

#include "platform/engine/Reflect.h"
#include "platform/math/Vector3.h"

namespace bf {

class Rigidbody;
class Collider;

/// One coloured block: a floor tile of Colored Floor (its colour decides whether it stays when a
/// colour is called), or a Rain From Blocks block that glides to its landing place and rests there.
class CubeColor : public Behaviour {
    BF_COMPONENT(CubeColor)
public:
    /// The tile colours; a tile's colour name is the enumerator's name.
    enum class CubeColorType : int32_t {
        Null = 0,
        Black = 1,
        Blue = 2,
        Cyan = 3,
        Green = 4,
        Grey = 5,
        Orange = 6,
        Pink = 7,
        Purple = 8,
        Red = 9,
        White = 10,
        Yellow = 11,
    };

    /// The tile's colour (its look is set in the scene to match).
    CubeColorType color = CubeColorType::Null;
    /// Landing-marker template spawned when the block is told where to land.
    Handle<GameObject> spritePrefab;
    /// Seconds a landing glide takes.
    float smoothMoveDuration = 1.0f;
    /// Kept for scenes; no behaviour reads it.
    float kinematicDistanceThreshold = 1.0f;
    /// Seconds the landing marker takes to grow.
    float spriteScaleDuration = 0.5f;
    /// Kept for scenes; no behaviour reads it.
    float stuckTimeout = 2.0f;
    /// Where this block comes to rest (read when the next block is stacked on it).
    Vector3 TargetLandingCube;

    /// Local scale of a new landing marker.
    static const Vector3 spriteStartScale;
    /// Local scale of a fully grown landing marker.
    static const Vector3 spriteEndScale;

    /// True for a falling Rain From Blocks block.
    bool isBlockFallingMode = false;
    /// Set once the block has been told where to land.
    bool hasLanded = false;
    /// The block's own rigid body and collider.
    Handle<Rigidbody> rb;
    Handle<Collider> blockCollider;
    /// The current landing marker, if any.
    Handle<GameObject> spawnedSprite;
    /// Seconds spent falling before the landing started.
    float fallingTime = 0.0f;

    /// Lists the settings.
    static void reflect(TypeBuilder<CubeColor>& t);
    /// The colour's name ("Null" for an unset tile).
    std::string ColorName() const;
    /// The name of a colour value.
    static std::string NameOf(CubeColorType c);

    /// Takes the block's rigid body and collider.
    void awake() override;
    /// Counts falling time while in block falling mode.
    void update() override;
    /// Removes the landing marker.
    void onDisable() override;

    /// Switches block falling mode (taking the body and collider if still missing).
    void SetBlockFallingMode(bool value);
    /// Starts the landing on TagretSpawnSprite (centred at landingPosition, landingHeight tall): the block
    /// glides down to rest on its top.
    void LandOn(const Vector3& landingPosition, float landingHeight, GameObject* TagretSpawnSprite);
    /// The landing glide; the rotation argument is ignored.
    Routine SmoothMoveTo(Vector3 targetPos, Vector3 _unusedRot);
    /// The marker growth.
    Routine ScaleSprite();

private:
    void finishLanding(const Vector3& targetPos);
};

}  // namespace bf

BF_ENUM_NAMES(bf::CubeColor::CubeColorType, "Null", "Black", "Blue", "Cyan", "Green", "Grey", "Orange", "Pink",
              "Purple", "Red", "White", "Yellow")
