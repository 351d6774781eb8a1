#pragma once
#include <vector>

namespace bf {

class Component;
class GameObject;

namespace parkour {

/// Every renderer (anything drawn) on the object and its active descendants, in hierarchy order.
std::vector<Component*> renderersInChildren(const GameObject& go);
/// Every renderer on the object and all its descendants, inactive ones included.
std::vector<Component*> allRenderersInChildren(const GameObject& go);
/// The object's first behaviour (a component with moments: not its rigid body, colliders or
/// renderers), or nullptr.
Component* firstBehaviour(const GameObject& go);

}  // namespace parkour
}  // namespace bf
