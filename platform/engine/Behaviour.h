#pragma once
#include "platform/engine/Component.h"

namespace bf {

/// Base of every component with moments of its own and an enabled flag that switches them:
/// game and package scripts, animators, audio sources, navigation agents, cameras, lights and
/// UI elements. Rigid bodies, colliders and renderers are not behaviours; "the first behaviour
/// of an object" is the first component of this kind in its list.
class Behaviour : public Component {
public:
    static constexpr ComponentKind kComponentKind = ComponentKind::Behaviour;
    using KindBase = Behaviour;
};

}  // namespace bf
