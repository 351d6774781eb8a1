#pragma once
#include "platform/engine/Reflect.h"
#include "platform/math/Vector3.h"

namespace bf {

/// A box that keeps navigation agents out while it is there: with carving on, the navigation
/// mesh has a hole where the box stands (and the agent radius around it) for as long as the
/// component is enabled on an active object; when it goes (the object hidden, the component
/// disabled or destroyed) or comes back, the mesh is built again at the end of that frame. Agents
/// keep their orders across the rebuild. The box is `size` around `center` in the object's own
/// space (its scale and rotation apply); it need not have a collider. A gate or barrier that holds
/// bots back until it opens carries one.
class NavMeshObstacle : public Behaviour {
    BF_COMPONENT(NavMeshObstacle)
public:
    /// The settings scenes give (and the state dump shows).
    static void reflect(TypeBuilder<NavMeshObstacle>& t);

    /// Centre of the box in the object's own space.
    Vector3 center;
    /// Full size of the box in the object's own space.
    Vector3 size{1.0f, 1.0f, 1.0f};
    /// Whether the box cuts its hole in the mesh (off: the obstacle is ignored).
    bool carving = true;

    /// Asks the navigation for a rebuild with this box.
    void onEnable() override;
    /// Asks the navigation for a rebuild without this box.
    void onDisable() override;
};

}  // namespace bf
