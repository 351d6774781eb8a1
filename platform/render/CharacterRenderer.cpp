/*
 * Gives an object a character model, built on first use and brought in line with the skin and
 * number fields on each later request, and finds the Animator that goes with it.
 */
#include "platform/render/CharacterRenderer.h"

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/RenderSystem.h"

namespace bf {

CharacterRenderer::CharacterRenderer() = default;
// Defined here, where CharacterModel is complete, as destroying the owned model requires.
CharacterRenderer::~CharacterRenderer() = default;

void CharacterRenderer::reflect(TypeBuilder<CharacterRenderer>& t) {
    t.field("skin", &CharacterRenderer::skin)
        .field("number", &CharacterRenderer::number)
        .field("castShadows", &CharacterRenderer::castShadows)
        .field("size", &CharacterRenderer::size)
        .field("footOffset", &CharacterRenderer::footOffset);
}
BF_REGISTER_COMPONENT(CharacterRenderer)

CharacterModel& CharacterRenderer::model() {
    if (!model_) {
        // Shared by all renderers that find no render system.
        static MeshLibrary fallback;
        RenderSystem* rs = engine().system<RenderSystem>();
        model_ = std::make_unique<CharacterModel>(rs ? rs->meshes() : fallback, skin, number);
        builtSkin_ = skin;
        builtNumber_ = number;
    }
    // Comparing with the last applied value avoids rebuilding all the materials on every call.
    if (builtSkin_ != skin) {
        model_->setSkin(skin);
        builtSkin_ = skin;
    }
    if (builtNumber_ != number) {
        model_->setNumber(number);
        builtNumber_ = number;
    }
    return *model_;
}

// The nearest source wins: the object itself, then its parents, then its children.
Animator* CharacterRenderer::poseSource() {
    if (Animator* a = gameObject()->getComponent<Animator>()) return a;
    if (Animator* a = gameObject()->getComponentInParent<Animator>()) return a;
    return gameObject()->getComponentInChildren<Animator>();
}

}  // namespace bf
