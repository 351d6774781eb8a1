#pragma once
#include <string>

#include "platform/engine/Reflect.h"

namespace bf {

/// Marks the colliders of an object and its children with a navigation area, or leaves them out.
class NavMeshModifier : public Behaviour {
    BF_COMPONENT(NavMeshModifier)
public:
    std::string area = "Walkable";
    bool ignoreFromBuild = false;
    static void reflect(TypeBuilder<NavMeshModifier>& t);
};

}  // namespace bf
