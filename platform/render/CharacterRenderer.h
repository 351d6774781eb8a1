#pragma once
#include <memory>

#include "platform/engine/Reflect.h"
#include "platform/render/Renderer.h"

namespace bf {

class CharacterModel;
class Animator;

/// Draws a character built from primitives in a skin, with a number on its back, posed by the
/// animation state of the nearest animator (on this object, above or below it).
class CharacterRenderer : public Renderer {
    BF_COMPONENT(CharacterRenderer)
public:
    int skin = 0;
    /// Number shown on the back (-1: none).
    int number = -1;
    bool castShadows = true;
    /// Uniform size of the drawn character (1: about 1.8 units tall).
    float size = 1.0f;
    /// Height of the feet below the object's origin.
    float footOffset = 0.0f;

    CharacterRenderer();
    ~CharacterRenderer() override;
    static void reflect(TypeBuilder<CharacterRenderer>& t);

    /// The model for drawing (made on first use).
    CharacterModel& model();
    /// The animator whose state poses the character, or nullptr.
    Animator* poseSource();

private:
    std::unique_ptr<CharacterModel> model_;
    int builtSkin_ = -1;
    int builtNumber_ = -2;
};

}  // namespace bf
