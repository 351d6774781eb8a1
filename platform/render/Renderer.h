#pragma once
#include "platform/engine/Component.h"

namespace bf {

/// Base of everything drawn in the world (mesh and character renderers, world labels). A
/// disabled renderer is not drawn; lookups by kind collect all renderers of an object and its
/// children at once (to hide or blink a character, say).
class Renderer : public Component {
public:
    static constexpr ComponentKind kComponentKind = ComponentKind::Renderer;
    using KindBase = Renderer;
};

}  // namespace bf
