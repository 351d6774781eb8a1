/*
 * Walks an object's hierarchy depth first to gather its mesh and character renderers, and finds
 * the first component that is neither a renderer, a transform nor physics. The two gathering
 * functions share collect() and differ only in whether inactive branches are entered.
 */
#include "minigames/parkour/ParkourRenderers.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/CharacterRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace bf::parkour {

namespace {
bool isRenderer(const Component* c) {
    return dynamic_cast<const MeshRenderer*>(c) || dynamic_cast<const CharacterRenderer*>(c);
}
void collect(const GameObject& go, bool includeInactive, std::vector<Component*>& out) {
    // Stops the whole branch, since descendants of an inactive object are inactive in the
    // hierarchy too. The starting object is tested as well, so an inactive one gives an empty
    // list.
    if (!includeInactive && !go.activeInHierarchy()) return;
    for (const auto& c : go.components())
        if (isRenderer(c.get())) out.push_back(c.get());
    for (Transform* t : go.transform()->children()) collect(*t->gameObject(), includeInactive, out);
}
}  // namespace

std::vector<Component*> renderersInChildren(const GameObject& go) {
    std::vector<Component*> out;
    collect(go, false, out);
    return out;
}

std::vector<Component*> allRenderersInChildren(const GameObject& go) {
    std::vector<Component*> out;
    collect(go, true, out);
    return out;
}

Component* firstBehaviour(const GameObject& go) {
    // Component order decides which one is returned.
    for (const auto& c : go.components()) {
        Component* p = c.get();
        if (dynamic_cast<Transform*>(p) || dynamic_cast<Rigidbody*>(p) || dynamic_cast<Collider*>(p) || isRenderer(p))
            continue;
        return p;
    }
    return nullptr;
}

}  // namespace bf::parkour
