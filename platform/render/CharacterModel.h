#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderScene.h"

namespace bf {

/// Poses a character can be drawn in.
enum class CharacterPose { Idle, Run, Jump, Fall, Display1, Display2, Display3, Display4 };

/// A cute party-game character built from primitives: a bean body with a belly patch, a big head
/// with eyes and cheeks, arms, legs and shoes, a skin's accessory (cap, cat ears, visor, bunny ears,
/// crown, beanie, horns, antenna) and a number on its back made of small box segments.
///
/// Local space: the feet stand at y = 0 on the root's origin, the top of the head is at about
/// y = 1.8, the face looks along +z and the number is on the -z side (read from behind).
class CharacterModel {
public:
    /// Standing height in world units (at scale 1).
    static constexpr float Height = 1.8f;

    /// A character of a skin (taken modulo skinCount()) with a number (0..99; negative: none).
    CharacterModel(const MeshLibrary& meshes, int skin = 0, int number = -1);

    /// A copy has its own materials.
    CharacterModel(const CharacterModel& other);
    /// Takes the other's skin and number, keeping this model's own materials.
    CharacterModel& operator=(const CharacterModel& other);
    /// Moving keeps the materials where they are, so items already handed out stay valid.
    CharacterModel(CharacterModel&&) noexcept = default;
    /// Moving keeps the materials where they are.
    CharacterModel& operator=(CharacterModel&&) noexcept = default;
    ~CharacterModel() = default;

    /// Number of distinct skins.
    static int skinCount();
    /// A skin's name ("Sunny", "Berry", ...).
    static std::string skinName(int skin);

    /// The skin index (0 .. skinCount() - 1).
    int skin() const { return skin_; }
    /// Changes the skin (taken modulo skinCount()); items already appended show the new colours.
    void setSkin(int skin);
    /// The back number (negative: none).
    int number() const { return number_; }
    /// Changes the back number (0..99 shown; negative shows none; larger ones show the last two digits).
    void setNumber(int number) { number_ = number; }
    /// The skin's main body colour.
    const Color& bodyColor() const;

    /// Appends the parts for a pose. root places the character (feet at its origin); phase is the
    /// cycle position in [0, 1) for running and the looping poses (use time * speed). The parts'
    /// materials belong to this model and stay valid while it lives (also when it is moved). The body part casts the blob
    /// shadow when castShadow is set.
    void appendItems(const Matrix4x4& root, CharacterPose pose, float phase, std::vector<RenderItem>& out,
                     bool castShadow = true) const;

private:
    struct Parts;
    std::shared_ptr<Parts> parts_;
    int skin_ = 0;
    int number_ = -1;
};

}  // namespace bf
