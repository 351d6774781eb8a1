/*
 * Describes the modifier's area and build exclusion to reflection and registers the component.
 */
#include "platform/navigation/NavMeshModifier.h"

namespace bf {

void NavMeshModifier::reflect(TypeBuilder<NavMeshModifier>& t) {
    t.field("area", &NavMeshModifier::area).field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
}
BF_REGISTER_COMPONENT(NavMeshModifier)

}  // namespace bf
