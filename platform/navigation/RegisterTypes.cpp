/*
 * Runs staticType() on the four navigation component classes from one function, so that a single
 * call reaches them all.
 */
#include "platform/navigation/RegisterTypes.h"

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"

namespace bf {

void registerNavigationTypes() {
    NavMeshAgent::staticType();
    NavMeshModifier::staticType();
    NavMeshObstacle::staticType();
    NavMeshSurface::staticType();
}

}  // namespace bf
