/*
 * Makes Transform available to scene data by calling its staticType().
 */
#include "platform/engine/RegisterTypes.h"

#include "platform/engine/Transform.h"

namespace bf {

void registerEngineTypes() {
    Transform::staticType();
}

}  // namespace bf
