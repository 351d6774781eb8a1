/*
 * Calls each module's own registration function in turn, engine types first, and holds no state
 * itself. A new module's types become known to scene and template files once its call is added to
 * this list.
 */
#include "platform/services/RegisterPlatformTypes.h"

#include "platform/animation/RegisterTypes.h"
#include "platform/audio/RegisterTypes.h"
#include "platform/engine/RegisterTypes.h"
#include "platform/navigation/RegisterTypes.h"
#include "platform/packages/RegisterTypes.h"
#include "platform/physics/RegisterTypes.h"
#include "platform/render/RegisterTypes.h"
#include "platform/ui/RegisterTypes.h"

namespace bf {

void registerAllPlatformTypes() {
    registerEngineTypes();
    registerPhysicsTypes();
    registerNavigationTypes();
    registerAnimationTypes();
    registerRenderTypes();
    registerUiTypes();
    registerAudioTypes();
    registerPackageTypes();
}

}  // namespace bf
